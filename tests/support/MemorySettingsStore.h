#pragma once
// A settings store in memory, for tests.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "client/settings/core/SettingsStore.h"

namespace norvela {

// In-memory store; also records every write in order, for tests of write order.
class MemorySettingsStore final : public SettingsStore {
public:
    struct Write {
        std::string section;
        std::string key;
        std::string text;
        bool operator==(const Write&) const = default;
    };

    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view defaultText) override;
    void WriteSetting(std::string_view section, std::string_view key,
                      std::string_view text) override;
    bool DeleteSettingsSection(std::string_view section) override;
    std::string Problem() const override { return problem; }

    std::string problem;  // what Problem() reports

    bool Has(std::string_view section, std::string_view key) const;
    // Keys of a section in sorted order.
    std::vector<std::string> Keys(std::string_view section) const;
    const std::vector<Write>& Writes() const { return writes_; }
    void ClearWrites() { writes_.clear(); }

private:
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> data_;
    std::vector<Write> writes_;
};

}  // namespace norvela
