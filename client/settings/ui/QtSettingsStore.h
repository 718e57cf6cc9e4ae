#pragma once
// The real settings store: the ini file $XDG_CONFIG_HOME/Temper/Temper.ini with the
// groups [Settings] and [Color], every value kept as plain text.

#include <QSettings>
#include <QString>
#include <memory>

#include "client/settings/core/SettingsStore.h"

namespace norvela {

// Reals are written with the decimal separator of the user's locale (QLocale()):
// "," or "."; any other separator keeps ".".
void UseLocaleDecimalSeparator();

class QtSettingsStore final : public SettingsStore {
public:
    // The user's store of application "Temper"; also takes the locale's decimal separator
    // (UseLocaleDecimalSeparator).
    QtSettingsStore();
    // A store in another ini file (tests).
    explicit QtSettingsStore(const QString& fileName);
    ~QtSettingsStore() override;

    std::string ReadSetting(std::string_view section, std::string_view key,
                            std::string_view defaultText) override;
    void WriteSetting(std::string_view section, std::string_view key,
                      std::string_view text) override;
    bool DeleteSettingsSection(std::string_view section) override;

    // Writes pending changes to the file now (also done on destruction).
    void Sync();
    QString FileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace norvela
