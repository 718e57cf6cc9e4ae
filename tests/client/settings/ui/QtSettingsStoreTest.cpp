/*
 * Tests QtSettingsStore against real INI files. It covers where the user's file lives, reals
 * following the locale's decimal separator, exact round trips of texts, section deletion, damaged
 * files, lock files left behind, and files that cannot be read or written being reported once.
 * Most tests use a fixture whose temporary folder holds a fresh Temper.ini for each test. A store
 * is either closed in an inner block or synced before the file itself is inspected.
 */
#include "client/settings/ui/QtSettingsStore.h"

#include <gtest/gtest.h>

#include <sys/file.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "client/core/ClientState.h"
#include "client/settings/core/BuiltInSchemes.h"
#include "client/settings/core/SettingsLoad.h"
#include "client/settings/core/TextForms.h"

namespace norvela {
namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
// returning void. A file that fails to open is recorded as a failure, and the caller still gets a
// text.
QString FileText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

// Truncate makes each call replace the whole file. A failed ASSERT here returns only from this
// helper, so the calling test carries on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(QtSettingsStore, TheUserStoreIsTemperIniUnderTheConfigFolder) {
    // Built from XDG_CONFIG_HOME as the test's environment sets it, so the run writes into
    // whatever folder that variable names.
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Temper/Temper.ini";
    {
        QtSettingsStore store;
        EXPECT_EQ(store.FileName(), expected);
        store.WriteSetting("Settings", "TimeOut", "45");
        store.WriteSetting("Color", "CSchemeCount", "2");
    }
    // Read only after the block, once the store has been destroyed and has written the file.
    const QString text = FileText(expected);
    EXPECT_TRUE(text.contains("[Settings]\nTimeOut=45")) << text.toStdString();
    EXPECT_TRUE(text.contains("[Color]\nCSchemeCount=2")) << text.toStdString();
    QFile::remove(expected);
}

TEST(QtSettingsStore, RealsFollowTheLocaleDecimalSeparator) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // WriteReal uses the separator taken by UseLocaleDecimalSeparator, so the separator is taken
    // again after every change of the default locale.
    UseLocaleDecimalSeparator();
    EXPECT_EQ(WriteReal(-1.5), "-1,5");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseLocaleDecimalSeparator();
    EXPECT_EQ(WriteReal(-1.5), "-1.5");
    // Restores the locale and the separator so later tests in the same process start as before.
    QLocale::setDefault(saved);
    UseLocaleDecimalSeparator();
}

class QtSettingsStoreFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared after dir, so the folder exists before this path is built from it. QTemporaryDir
    // removes the folder with the fixture.
    QString path = dir.filePath("Temper.ini");
};

TEST_F(QtSettingsStoreFile, TextsRoundTripExactlyThroughTheFile) {
    // Texts with characters an INI file could treat specially: commas that could split a list,
    // quotes, comment and assignment signs, percent, backslash, surrounding spaces, a tab, an
    // empty text, a text shaped like QSettings' @-prefixed type markers, and Cyrillic.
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
        // The default "absent" differs from every stored value, so a lost key fails even for CSN6,
        // whose stored text is empty.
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
    // An unquoted comma turns the value into a list, and the store joins its items with a bare
    // comma. So "1, 2" reads as "1,2", while "-1,5" comes back unchanged because its items had no
    // spaces.
    EXPECT_EQ(store.ReadSetting("Settings", "Temper", ""), "1,2");
}

TEST_F(QtSettingsStoreFile, DeletingASection) {
    QtSettingsStore store(path);
    store.WriteSetting("Color", "CSN2", "x");
    store.WriteSetting("Settings", "TimeOut", "30");
    EXPECT_TRUE(store.DeleteSettingsSection("Color"));
    EXPECT_FALSE(store.DeleteSettingsSection("Color"));
    // Deleted values read as the default at once, before any Sync.
    EXPECT_EQ(store.ReadSetting("Color", "CSN2", "gone"), "gone");
    EXPECT_EQ(store.ReadSetting("Settings", "TimeOut", ""), "30");
    store.Sync();
    EXPECT_FALSE(FileText(path).contains("[Color]"));
}

TEST_F(QtSettingsStoreFile, DamagedFilesGiveDefaultsAndCanBeWrittenAgain) {
    // The length is sizeof minus the closing NUL, so the embedded NUL bytes stay in the
    // QByteArray.
    static constexpr char kJunk[] = "\x00\xFF\xFE\x01garbage\x00[[[\n=\n\x7F";
    // Each damaged file is paired with the TimeOut expected after loading. It is 45 only where an
    // intact [Settings] TimeOut line comes before the damage. Keys with no group, a broken header
    // or a non-numeric value leave it at 60.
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
        // CSchemeCount stays at the two built-in schemes and DefCScheme at 0, even where the file
        // gives -7 and 99.
        EXPECT_EQ(state.CSchemeCount, 2);
        EXPECT_EQ(state.DefCScheme, 0);
        EXPECT_EQ(state.TmprFrmt, 0);

        // Whatever the damage, the store can still write, and a new store reads the value back.
        store.WriteSetting("Settings", "Temper", "-3.5");
        store.Sync();
        QtSettingsStore reread(path);
        EXPECT_EQ(reread.ReadSetting("Settings", "Temper", ""), "-3.5");
    }
}

// A lock file left behind by a process killed while taking it names nobody; QSettings
// would wait out its stale time (about 30 s) before the next write. A lock somebody
// holds stays: an empty one still being written, or a complete one.
TEST_F(QtSettingsStoreFile, AnEmptyLockNobodyHoldsIsTakenOverAtOnce) {
    enum class Lock { EmptyLeftBehind, EmptyHeld, Held };
    // Each kind of lock is paired with whether its file must still exist after the write: only the
    // lock left behind is taken over and removed.
    const std::pair<Lock, bool> cases[] = {
        {Lock::EmptyLeftBehind, false}, {Lock::EmptyHeld, true}, {Lock::Held, true}};
    const QString lockPath = path + ".lock";
    for (const auto& [lock, stays] : cases) {
        QFile emptyHeld(lockPath);
        QLockFile held(lockPath);
        if (lock == Lock::Held) {
            ASSERT_TRUE(held.tryLock());
        } else {
            WriteFile(lockPath, "");
        }
        if (lock == Lock::EmptyHeld) {
            ASSERT_TRUE(emptyHeld.open(QIODevice::ReadOnly));
            // An exclusive flock on the empty file marks it as held without writing anything into
            // it.
            ASSERT_EQ(::flock(emptyHeld.handle(), LOCK_EX | LOCK_NB), 0);
        }
        QtSettingsStore store(path);
        store.WriteSetting("Settings", "TimeOut", "30");
        EXPECT_EQ(QFile::exists(lockPath), stays) << static_cast<int>(lock);
        held.unlock();
        emptyHeld.close();
        QFile::remove(lockPath);
    }
    EXPECT_TRUE(FileText(path).contains("TimeOut=30"));
}

// A file that exists but cannot be read: whatever this run would write (defaults in
// place of the user's values) must never reach it, also once it can be read again.
TEST_F(QtSettingsStoreFile, AFileThatCannotBeReadIsReportedOnceAndNeverWritten) {
    ASSERT_TRUE(QDir().mkdir(path));  // a folder where the file should be: unreadable
    ::testing::internal::CaptureStderr();
    // Kept in a unique_ptr so the store's destruction can come after the file has become readable
    // again.
    auto store = std::make_unique<QtSettingsStore>(path);
    store->WriteSetting("Settings", "NumIP", "0");
    store->Sync();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.toStdString()), std::string::npos) << said;
    // The problem is told once, in a single line naming the path, although the store was both
    // written to and synced.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(store->Problem().find(path.toStdString()), std::string::npos);

    ASSERT_TRUE(QDir().rmdir(path));
    WriteFile(path, "[Settings]\nNumIP=3\n");
    store->WriteSetting("Settings", "TimeOut", "30");
    store->Sync();
    store.reset();
    // Neither the later write, the Sync nor the destruction has touched the now readable file.
    EXPECT_EQ(FileText(path), "[Settings]\nNumIP=3\n");
}

TEST_F(QtSettingsStoreFile, AFileThatCannotBeWrittenIsReportedOnce) {
    // A plain file named Temper stands where the folder should be, so Temper/Temper.ini cannot be
    // created.
    WriteFile(dir.filePath("Temper"), "a file where the folder should be");
    ::testing::internal::CaptureStderr();
    {
        QtSettingsStore store(dir.filePath("Temper/Temper.ini"));
        // Nothing is reported before the first attempt to write.
        EXPECT_EQ(store.Problem(), "");
        // Both failed writes leave the path in Problem(), yet stderr receives a single line.
        for (const char* value : {"30", "45"}) {
            store.WriteSetting("Settings", "TimeOut", value);
            store.Sync();
            EXPECT_NE(store.Problem().find("Temper/Temper.ini"), std::string::npos);
        }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Temper/Temper.ini"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace norvela
