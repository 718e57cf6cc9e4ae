// The registry settings store and the Run value, on a key of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include "client/settings/win/RegistrySettingsStore.h"
#include "client/settings/win/RunKeyAutorun.h"
#include "common/win/WideText.h"

namespace norvela {
namespace {

// ctest runs the tests in parallel processes on one registry: each test has its own key.
class RegistryTest : public ::testing::Test {
protected:
    // Clearing the key before each test drops leftovers of an earlier failed run. The error
    // returned when the key is absent is ignored.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot.c_str()); }

    // The raw value as the registry holds it: its type and its UTF-16 text.
    static std::pair<DWORD, std::wstring> Raw(const std::wstring& subKey, const wchar_t* name) {
        DWORD type = 0;
        wchar_t buffer[512] = {};
        // The size is in bytes, not characters. Any failed read, including a value longer than the
        // buffer, comes back as REG_NONE with no text.
        DWORD bytes = sizeof buffer;
        // RRF_RT_ANY accepts every type, so the caller can check the type itself.
        if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name, RRF_RT_ANY, &type, buffer,
                         &bytes) != ERROR_SUCCESS) {
            return {REG_NONE, L""};
        }
        return {type, buffer};
    }

    // Named after the running test, so each test here has its own key. Members are built in
    // declaration order, so kRoot exists before kTemper and the store.
    const std::wstring kRoot =
        L"Software\\Norvela tests\\" +
        Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::wstring kTemper = kRoot + L"\\Temper";
    // Sections become subkeys of kTemper, and each key becomes a value within its section's
    // subkey.
    RegistrySettingsStore store{kTemper};
};

TEST_F(RegistryTest, KeepsTextsAsRegSzValuesUnderTheSectionKey) {
    struct Case {
        const char* section;
        const char* key;
        const char* text;
        const wchar_t* stored;
    };
    // An empty text, Cyrillic, and a signed number joined by a plus must each come back as the
    // same UTF-16 text in a REG_SZ value.
    for (const Case& c :
         {Case{"Settings", "Date", "07.12.2012", L"07.12.2012"},
          Case{"Settings", "InetIP", "", L""}, Case{"Color", "CSN2", "Моя схема", L"Моя схема"},
          Case{"Color", "CSI2", "-2147483624+65280", L"-2147483624+65280"}}) {
        SCOPED_TRACE(c.key);
        store.WriteSetting(c.section, c.key, c.text);
        EXPECT_EQ(store.ReadSetting(c.section, c.key, "default"), c.text);
        const auto [type, text] = Raw(kTemper + L"\\" + Widen(c.section), Widen(c.key).c_str());
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(text, c.stored);
    }
}

TEST_F(RegistryTest, AbsentOrForeignValuesReadAsTheDefault) {
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", "60"), "60");  // no section
    store.WriteSetting("Settings", "NumIP", "3");
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", "60"), "60");  // no value

    // A number stored by someone else is not a setting text.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, (kTemper + L"\\Settings").c_str(), 0, KEY_SET_VALUE, &key),
        ERROR_SUCCESS);
    const DWORD number = 5;
    RegSetValueExW(key, L"Visible", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(key);
    EXPECT_EQ(store.ReadSetting("Settings", "Visible", "1"), "1");
}

TEST_F(RegistryTest, ReadsLongTexts) {
    // 3000 characters, far beyond the 512 that Raw's buffer holds.
    const std::string longText(3000, 'x');
    store.WriteSetting("Settings", "Long", longText);
    EXPECT_EQ(store.ReadSetting("Settings", "Long", ""), longText);
}

TEST_F(RegistryTest, DeletingASectionRemovesAllItsKeysAndOnlyThem) {
    store.WriteSetting("Color", "DefCScheme", "2");
    store.WriteSetting("Color", "CSN2", "a");
    store.WriteSetting("Settings", "NumIP", "3");
    EXPECT_TRUE(store.DeleteSettingsSection("Color"));
    EXPECT_EQ(store.ReadSetting("Color", "DefCScheme", "0"), "0");
    EXPECT_EQ(store.ReadSetting("Color", "CSN2", "none"), "none");
    EXPECT_EQ(store.ReadSetting("Settings", "NumIP", ""), "3");
    EXPECT_FALSE(store.DeleteSettingsSection("Color"));  // gone already
}

TEST_F(RegistryTest, RunValueIsTheQuotedProgramPath) {
    // Quoting keeps a path with spaces as one command when the Run value is started.
    EXPECT_EQ(RunValueText("C:\\Program Files\\Norvela\\Norvela.exe"),
              "\"C:\\Program Files\\Norvela\\Norvela.exe\"");

    const std::wstring runKey = kRoot + L"\\Run";
    // Points at a Run key under the test's own root, so the user's Run key is untouched.
    RunKeyAutorun autorun(runKey);
    EXPECT_FALSE(autorun.RemoveEntry());  // nothing to remove yet
    ASSERT_TRUE(autorun.WriteEntry(RunValueText("C:\\Программы\\Norvela.exe")));
    // The value is named Pelunor, and its text keeps the Cyrillic path intact in UTF-16.
    const auto [type, text] = Raw(runKey, L"Pelunor");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(text, L"\"C:\\Программы\\Norvela.exe\"");
    EXPECT_TRUE(autorun.RemoveEntry());
    // After removal the value reads as absent.
    EXPECT_EQ(Raw(runKey, L"Pelunor").first, static_cast<DWORD>(REG_NONE));
}

}  // namespace
}  // namespace norvela
