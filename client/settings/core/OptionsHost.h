#pragma once
// What the options dialog asks of the main window: live previews while it is open
// and the effects of its closing action. The main window implements it.

#include "client/settings/core/ColorScheme.h"

namespace norvela {

class OptionsHost {
public:
    virtual ~OptionsHost() = default;
    // Redraws the tray icon from the current tray style and temperature.
    virtual void RefreshTrayIcon() = 0;
    // Applies a transparency level (percent) to both temperature windows.
    virtual void ApplyTransparency(int level) = 0;
    // Paints the full and compact views with a scheme and sets the indicator colours.
    virtual void ApplySchemeToMain(const ColorScheme& scheme) = 0;
    // Shows Temper + TCorrect everywhere (also redraws the tray icon).
    virtual void RefreshTemperature() = 0;
    // Runs a version check now.
    virtual void CheckNewVer() = 0;
    // Starts, restarts or removes the age-notice period timer after a settings change.
    virtual void CorrectDifTimer() = 0;
};

}  // namespace norvela
