/*
 * Settings live in maps nested by section and then by key, both with transparent comparators, so
 * lookups by string_view build no temporary string. Every write is also appended to a log that
 * Writes returns and ClearWrites empties. Deleting a section removes its data but leaves the log
 * as it was.
 */
#include "tests/support/MemorySettingsStore.h"

namespace norvela {

std::string MemorySettingsStore::ReadSetting(std::string_view section, std::string_view key,
                                             std::string_view defaultText) {
    // A missing section or a missing key gives the default, while a stored empty text is returned
    // as it is.
    auto s = data_.find(section);
    if (s == data_.end()) {
        return std::string(defaultText);
    }
    auto k = s->second.find(key);
    return k == s->second.end() ? std::string(defaultText) : k->second;
}

void MemorySettingsStore::WriteSetting(std::string_view section, std::string_view key,
                                       std::string_view text) {
    // The section is created on its first write, and insert_or_assign replaces an earlier value
    // for the key.
    auto s = data_.find(section);
    if (s == data_.end()) {
        s = data_.emplace(std::string(section), std::map<std::string, std::string, std::less<>>{})
                .first;
    }
    s->second.insert_or_assign(std::string(key), std::string(text));
    // Each call is logged, even one that writes the value already stored.
    writes_.push_back({std::string(section), std::string(key), std::string(text)});
}

// The answer is false when the section does not exist, and the write log is left unchanged.
bool MemorySettingsStore::DeleteSettingsSection(std::string_view section) {
    auto s = data_.find(section);
    if (s == data_.end()) {
        return false;
    }
    data_.erase(s);
    return true;
}

bool MemorySettingsStore::Has(std::string_view section, std::string_view key) const {
    auto s = data_.find(section);
    return s != data_.end() && s->second.find(key) != s->second.end();
}

// The keys come out sorted because std::map keeps them in order; an unknown section gives an empty
// vector.
std::vector<std::string> MemorySettingsStore::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    auto s = data_.find(section);
    if (s != data_.end()) {
        for (const auto& entry : s->second) {
            keys.push_back(entry.first);
        }
    }
    return keys;
}

}  // namespace norvela
