/*
 * Gathers the session facts from the environment and the command line. When ChosenDisplayPlatform
 * names a platform, the constructor sets QT_QPA_PLATFORM to it, and set_ records whether that
 * succeeded.
 */
#include "common/ui/DisplayPlatform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "common/core/DisplayPlatform.h"

namespace norvela {

DisplayPlatformChoice::DisplayPlatformChoice(int argc, const char* const* argv) {
    const auto env = [](const char* name) { return qEnvironmentVariable(name).toStdString(); };
    const std::string platform =
        ChosenDisplayPlatform({env("QT_QPA_PLATFORM"), HasPlatformArgument(argc, argv),
                               env("XDG_SESSION_TYPE"), env("WAYLAND_DISPLAY"), env("DISPLAY")});
    if (!platform.empty()) {
        set_ = qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
    }
}

void DisplayPlatformChoice::Release() {
    // Only a value this object set is removed, and only once.
    if (set_) {
        qunsetenv("QT_QPA_PLATFORM");
        set_ = false;
    }
}

}  // namespace norvela
