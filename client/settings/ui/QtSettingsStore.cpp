#include "client/settings/ui/QtSettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "client/settings/core/TextForms.h"

namespace norvela {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeyPath(std::string_view section, std::string_view key) {
    return ToQString(section) + QLatin1Char('/') + ToQString(key);
}

// The lock QSettings takes to write the file. One that names no process (left empty by
// a process killed while taking it) would be waited on for its whole stale time, about
// 30 s. A live owner keeps the lock file itself locked; when nobody does, the lock is
// stale and is removed at once. A lock that names a process is left to QLockFile,
// which takes over the lock of a process that is gone.
void TakeOverStaleLock(const QString& lockPath) {
    if (!QFileInfo::exists(lockPath)) {
        return;
    }
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application)) {
        lock.removeStaleLockFile();
    }
}

void Say(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(text));
}

}  // namespace

void UseLocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    SetLocaleDecimalSeparator(point == QStringLiteral(",") ? ',' : '.');
}

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("Temper"), QStringLiteral("Temper"))) {
    UseLocaleDecimalSeparator();
    CheckRead();
}

QtSettingsStore::QtSettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {
    CheckRead();
}

QtSettingsStore::~QtSettingsStore() {
    Sync();
}

void QtSettingsStore::CheckRead() {
    // QSettings has read the file: an access error means it exists and could not be read.
    if (settings_->status() == QSettings::AccessError) {
        unreadable_ = true;
        Say("cannot read the settings file " + FileName() + "; nothing is saved to it");
    }
}

void QtSettingsStore::CheckWritten() {
    if (!unwritable_ && settings_->status() == QSettings::AccessError) {
        unwritable_ = true;
        Say("cannot write the settings file " + FileName() + "; the settings are not saved");
    }
}

void QtSettingsStore::Changed() {
    if (syncQueued_) {
        return;
    }
    syncQueued_ = true;
    TakeOverStaleLock(FileName() + ".lock");
    QTimer::singleShot(0, &syncContext_, [this] {
        syncQueued_ = false;
        Sync();
    });
}

std::string QtSettingsStore::Problem() const {
    const std::string file = FileName().toStdString();
    if (unreadable_) {
        return "Настройки не сохраняются: не читается файл " + file;
    }
    if (unwritable_) {
        return "Настройки не сохраняются: не записывается файл " + file;
    }
    return {};
}

std::string QtSettingsStore::ReadSetting(std::string_view section, std::string_view key,
                                         std::string_view defaultText) {
    const QVariant value = settings_->value(KeyPath(section, key));
    if (!value.isValid()) {
        return std::string(defaultText);
    }
    // An unquoted value with commas in a hand-edited file reads as a list: it was
    // one text, so it is joined back.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    }
    return value.toString().toStdString();
}

void QtSettingsStore::WriteSetting(std::string_view section, std::string_view key,
                                   std::string_view text) {
    if (unreadable_) {
        return;
    }
    settings_->setValue(KeyPath(section, key), ToQString(text));
    Changed();
}

bool QtSettingsStore::DeleteSettingsSection(std::string_view section) {
    const QString group = ToQString(section);
    if (unreadable_ || !settings_->childGroups().contains(group)) {
        return false;
    }
    settings_->remove(group);
    Changed();
    return true;
}

void QtSettingsStore::Sync() {
    if (unreadable_) {
        return;
    }
    TakeOverStaleLock(FileName() + ".lock");
    settings_->sync();
    CheckWritten();
}

QString QtSettingsStore::FileName() const {
    return settings_->fileName();
}

}  // namespace norvela
