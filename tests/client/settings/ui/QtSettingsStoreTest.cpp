#include "client/settings/ui/QtSettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "client/core/ClientState.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsLoad.h"
#include "client/settings/core/TextForms.h"

namespace norvela {
namespace {

QString FileText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(QtSettingsStore, TheUserStoreIsTemperIniUnderTheConfigFolder) {
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Temper/Temper.ini";
    {
        QtSettingsStore store;
        EXPECT_EQ(store.FileName(), expected);
        store.WriteSetting("Settings", "TimeOut", "45");
        store.WriteSetting("Color", "CSchemeCount", "2");
    }
    const QString text = FileText(expected);
    EXPECT_TRUE(text.contains("[Settings]\nTimeOut=45")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Color]\nCSchemeCount=2")) << text.toStdString();
    QFile::remove(expected);
}

TEST(QtSettingsStore, RealsFollowTheLocaleDecimalSeparator) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    UseLocaleDecimalSeparator();
    EXPECT_EQ(WriteReal(-1.5), "-1,5");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseLocaleDecimalSeparator();
    EXPECT_EQ(WriteReal(-1.5), "-1.5");
    QLocale::setDefault(saved);
    UseLocaleDecimalSeparator();
}

class QtSettingsStoreFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("Temper.ini");
};

TEST_F(QtSettingsStoreFile, TextsRoundTripExactlyThroughTheFile) {
    const std::pair<const char*, const char*> values[] = {
        {"CSN2", "Ночная схема"},
        {"TCorrect", "-1,5"},
        {"CSI2", "65280+16711935"},
        {"CSN3", "a, b, c"},
        {"CSN4", " padded "},
        {"CSN5", "quote \" and ; # = %"},
        {"CSN6", ""},
        {"CSN7", "line\\back"},
        {"CSN8", "@Invalid()"},
        {"CSN9", "\"quoted\""},
        {"CSN10", "tab\there"},
        {"Date", "07.12.2012"},
    };
    {
        QtSettingsStore store(path);
        for (const auto& [key, text] : values) {
            store.WriteSetting("Color", key, text);
        }
        store.WriteSetting("Settings", "Ключ", "значение");
    }
    QtSettingsStore reread(path);
    for (const auto& [key, text] : values) {
        EXPECT_EQ(reread.ReadSetting("Color", key, "absent"), text) << key;
    }
    EXPECT_EQ(reread.ReadSetting("Settings", "Ключ", ""), "значение");
    EXPECT_EQ(reread.ReadSetting("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(reread.ReadSetting("NoSection", "TimeOut", ""), "");
}

TEST_F(QtSettingsStoreFile, HandEditedListLikeValuesReadAsOneText) {
    WriteFile(path, "[Settings]\nTCorrect=-1,5\nTemper=1, 2\n");
    QtSettingsStore store(path);
    EXPECT_EQ(store.ReadSetting("Settings", "TCorrect", ""), "-1,5");
    EXPECT_EQ(store.ReadSetting("Settings", "Temper", ""), "1,2");
}

TEST_F(QtSettingsStoreFile, DeletingASection) {
    QtSettingsStore store(path);
    store.WriteSetting("Color", "CSN2", "x");
    store.WriteSetting("Settings", "TimeOut", "30");
    EXPECT_TRUE(store.DeleteSettingsSection("Color"));
    EXPECT_FALSE(store.DeleteSettingsSection("Color"));
    EXPECT_EQ(store.ReadSetting("Color", "CSN2", "gone"), "gone");
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "30");
    store.Sync();
    EXPECT_FALSE(FileText(path).contains("[Color]"));
}

TEST_F(QtSettingsStoreFile, DamagedFilesGiveDefaultsAndCanBeWrittenAgain) {
    static constexpr char kJunk[] = "\x00\xFF\xFE\x01garbage\x00[[[\n=\n\x7F";
    const std::pair<QByteArray, int> cases[] = {
        {QByteArray(kJunk, sizeof kJunk - 1), 60},
        {QByteArray("[Settings]\nTimeOut=45\nTCorr"), 45},  // truncated line
        {QByteArray("TimeOut=45\nNumIP=3\n"), 60},          // no group at all
        {QByteArray("[Settings\nTimeOut=abc\n[Color]\nCSchemeCount=-7\nDefCScheme=99\n"), 60},
    };
    for (const auto& [bytes, timeOut] : cases) {
        WriteFile(path, bytes);
        QtSettingsStore store(path);
        ClientState state;
        InitBuiltInSchemes(state);
        state.Providers = BuildProviderTable("h", "127.0.0.1");
        ReadStartupSettings(state, store, true);
        ReadProvider(state, store);
        EXPECT_EQ(state.TimeOut, timeOut);
        EXPECT_EQ(state.CSchemeCount, 2);
        EXPECT_EQ(state.DefCScheme, 0);
        EXPECT_EQ(state.TmprFrmt, 0);

        store.WriteSetting("Settings", "Temper", "-3.5");
        store.Sync();
        QtSettingsStore reread(path);
        EXPECT_EQ(reread.ReadSetting("Settings", "Temper", ""), "-3.5");
    }
}

}  // namespace
}  // namespace norvela
