#pragma once
// The real settings store: the ini file $XDG_CONFIG_HOME/Temper/Temper.ini with the
// groups [Settings] and [Color], every value kept as plain text.

#include <QSettings>
#include <QString>
#include <memory>

#include "client/settings/core/SettingsStore.h"

namespace norvela {

class QtSettingsStore final : public SettingsStore {
public:
    // The user's store of application "Temper".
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
