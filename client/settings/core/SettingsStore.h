#pragma once
// The per-user settings store of application "Temper": text values addressed by
// section and key. The real store is the ini file written through QSettings; tests
// use MemorySettingsStore.

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace norvela {

inline constexpr std::string_view kSettingsApp = "Temper";
inline constexpr std::string_view kSectionSettings = "Settings";
inline constexpr std::string_view kSectionColor = "Color";

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or defaultText when the key or its section is absent.
    virtual std::string ReadSetting(std::string_view section, std::string_view key,
                                    std::string_view defaultText) = 0;
    // Stores the text, creating section and key as needed.
    virtual void WriteSetting(std::string_view section, std::string_view key,
                              std::string_view text) = 0;
    // Removes the section with all its keys; false when it did not exist.
    virtual bool DeleteSettingsSection(std::string_view section) = 0;
    // A line for the user when the store cannot be read or written, "" while all is well.
    virtual std::string Problem() const { return {}; }
};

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
