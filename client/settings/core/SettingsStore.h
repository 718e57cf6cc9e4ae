#pragma once
// The per-user settings store of application "Temper": text values addressed by
// section and key. The real store is the ini file written through QSettings (the
// registry on Windows); tests use MemorySettingsStore (tests/support).

#include <string>
#include <string_view>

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

}  // namespace norvela
