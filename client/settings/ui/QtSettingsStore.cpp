#include "client/settings/ui/QtSettingsStore.h"

#include <QLocale>
#include <QStringList>

#include "client/settings/core/TextForms.h"

namespace norvela {
namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KeyPath(std::string_view section, std::string_view key) {
    return ToQString(section) + QLatin1Char('/') + ToQString(key);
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
}

QtSettingsStore::QtSettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

QtSettingsStore::~QtSettingsStore() = default;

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
    settings_->setValue(KeyPath(section, key), ToQString(text));
}

bool QtSettingsStore::DeleteSettingsSection(std::string_view section) {
    const QString group = ToQString(section);
    if (!settings_->childGroups().contains(group)) {
        return false;
    }
    settings_->remove(group);
    return true;
}

void QtSettingsStore::Sync() {
    settings_->sync();
}

QString QtSettingsStore::FileName() const {
    return settings_->fileName();
}

}  // namespace norvela
