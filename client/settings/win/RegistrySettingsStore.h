#pragma once
// The real settings store on Windows: HKEY_CURRENT_USER\Software\VB and VBA Program
// Settings\Temper\<section>, one REG_SZ value per key. That is where the classic
// basic-language runtime keeps a program's settings, so an existing user's settings
// carry over.

#include <string>

#include "client/settings/core/SettingsStore.h"

namespace norvela {

inline constexpr wchar_t kRegistrySettingsRoot[] = L"Software\\VB and VBA Program Settings\\Temper";

// Reals are written with the decimal separator of the user's locale: "," or "."; any
// other separator keeps ".".
void UseLocaleDecimalSeparator();

class RegistrySettingsStore final : public SettingsStore {
public:
    // rootKey: the key under HKEY_CURRENT_USER that holds the sections (tests give their
    // own).
    explicit RegistrySettingsStore(std::wstring rootKey = kRegistrySettingsRoot);

    // A value that is absent or not REG_SZ reads as defaultText.
    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view defaultText) override;
    void WriteSetting(std::string_view section, std::string_view key,
                      std::string_view text) override;
    bool DeleteSettingsSection(std::string_view section) override;

private:
    std::wstring SectionKey(std::string_view section) const;

    std::wstring root_;
};

}  // namespace norvela
