/*
 * Stores settings as string values under the current user's registry. Each section is a subkey of
 * the root key given at construction, and each key is a REG_SZ value. Reads fall back to the
 * caller's default on any failure. Writes create the section key when needed and report nothing.
 * Deleting a section removes its whole subtree. UseLocaleDecimalSeparator passes the separator of
 * the user's locale to the text forms.
 */
#include "client/settings/win/RegistrySettingsStore.h"

#include <windows.h>

#include "client/settings/core/TextForms.h"
#include "common/win/WideText.h"

namespace norvela {

// Only the first character of the locale's separator is checked, so anything but ',' gives '.'. A
// failed lookup leaves the buffer zeroed, which also gives '.'.
void UseLocaleDecimalSeparator() {
    wchar_t separator[8] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    SetLocaleDecimalSeparator(separator[0] == L',' ? ',' : '.');
}

RegistrySettingsStore::RegistrySettingsStore(std::wstring rootKey) : root_(std::move(rootKey)) {}

// A section "Main" under root R is the key R\Main; the section text is not checked for
// backslashes, so "A\B" would reach two levels down.
std::wstring RegistrySettingsStore::SectionKey(std::string_view section) const {
    return root_ + L"\\" + Widen(section);
}

std::string RegistrySettingsStore::ReadSetting(std::string_view section, std::string_view key,
                                               std::string_view defaultText) {
    const std::wstring subKey = SectionKey(section);
    const std::wstring name = Widen(key);
    // The value may change between the size query and the read: try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD bytes = 0;
        LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(),
                                      RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
        if (status != ERROR_SUCCESS) {
            return std::string(defaultText);
        }
        // The size query counts bytes including the terminator. One extra wide character leaves
        // room even when the stored string lacks one. For example, 10 bytes gives a buffer of 6
        // characters, and 12 bytes are offered to the read.
        std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(), RRF_RT_REG_SZ,
                              nullptr, value.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            // The string is cut at its first null, so a stored terminator or trailing padding
            // never reaches the caller.
            value.resize(wcsnlen(value.c_str(), value.size()));
            return Narrow(value);
        }
        // Any error other than a value that grew past the buffer ends the read with the default;
        // so does growth on all three attempts.
        if (status != ERROR_MORE_DATA) {
            return std::string(defaultText);
        }
    }
    return std::string(defaultText);
}

void RegistrySettingsStore::WriteSetting(std::string_view section, std::string_view key,
                                         std::string_view text) {
    HKEY handle = nullptr;
    // RegCreateKeyExW creates the section key, and any missing parent keys, with only the right to
    // set values.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
        return;  // as the store's own runtime does: a write that fails is not reported
    }
    const std::wstring value = Widen(text);
    // The size counts the terminating null, so the stored REG_SZ data carries it.
    RegSetValueExW(handle, Widen(key).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

bool RegistrySettingsStore::DeleteSettingsSection(std::string_view section) {
    HKEY root = nullptr;
    // The root is opened with full access for the subtree delete. The result is false when the
    // root cannot be opened or the section cannot be deleted, including when it is absent.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_ALL_ACCESS, &root) !=
        ERROR_SUCCESS) {
        return false;
    }
    const LSTATUS status = RegDeleteTreeW(root, Widen(section).c_str());
    RegCloseKey(root);
    return status == ERROR_SUCCESS;
}

}  // namespace norvela
