#pragma once
// The real settings store: the ini file $XDG_CONFIG_HOME/Temper/Temper.ini with the
// groups [Settings] and [Color], every value kept as plain text.
//
// A file that exists but cannot be read is never written in this run (what was
// written would replace the user's values with defaults); a file that cannot be
// written keeps the changes pending. Either is said once on stderr and stays in
// Problem(). Writes reach the file at the next turn of the event loop, on Sync() and
// on destruction.

#include <QObject>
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
    std::string Problem() const override;

    // Writes pending changes to the file now (also done on destruction).
    void Sync();
    QString FileName() const;

private:
    void CheckRead();
    void CheckWritten();
    void Changed();

    std::unique_ptr<QSettings> settings_;
    bool unreadable_ = false;
    bool unwritable_ = false;
    bool syncQueued_ = false;
    QObject syncContext_;  // ends a queued sync with the store
};

}  // namespace norvela
