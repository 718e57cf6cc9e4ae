/*
 * Tests XdgAutostart against the autostart folder of the generic config location. It checks the
 * entry's path, that the text from CurrentAutorunEntry is written and read back unchanged, and
 * that removal reports whether anything was there. It also checks that a write fails without
 * throwing when the folder cannot be made.
 */
#include "client/settings/ui/XdgAutostart.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace norvela {
namespace {

TEST(XdgAutostart, WritesAndRemovesTheEntryInTheUsersAutostartFolder) {
    const QString path = XdgAutostart::EntryPath();
    EXPECT_EQ(path, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        "/autostart/Pelunor.desktop");
    XdgAutostart autostart;
    const std::string entry = CurrentAutorunEntry();
    // The leading newline requires Exec to start its own line, naming the running program's file.
    EXPECT_NE(entry.find("\nExec=" + QCoreApplication::applicationFilePath().toStdString()),
              std::string::npos);
    ASSERT_TRUE(autostart.WriteEntry(entry));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), entry);
    file.close();
    EXPECT_TRUE(autostart.RemoveEntry());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(autostart.RemoveEntry());  // nothing to remove: reported, not thrown
}

TEST(XdgAutostart, AFolderThatCannotBeMadeFailsQuietly) {
    const QString folder = QFileInfo(XdgAutostart::EntryPath()).path();
    // The folder is emptied and removed, then a plain file takes its place so that making the
    // folder fails.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder belongs
    blocker.close();
    EXPECT_FALSE(XdgAutostart().WriteEntry("x"));
    QFile::remove(folder);
}

}  // namespace
}  // namespace norvela
