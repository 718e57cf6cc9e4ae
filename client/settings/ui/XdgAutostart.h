#pragma once
// Start at log-on through the per-user XDG autostart folder:
// $XDG_CONFIG_HOME/autostart/Pelunor.desktop.

#include <QString>
#include <string>

#include "client/settings/core/Autorun.h"

namespace norvela {

class XdgAutostart final : public AutorunTarget {
public:
    // The entry file in the user's autostart folder.
    static QString EntryPath();
    bool WriteEntry(const std::string& entryText) override;
    bool RemoveEntry() override;
};

// The entry that starts this program with the arguments it was started with.
std::string CurrentAutorunEntry();

}  // namespace norvela
