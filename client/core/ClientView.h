#pragma once
// What the client's rules ask of the windows. The main window implements it; tests
// record the calls.

#include <string>

#include "client/settings/core/ColorScheme.h"

namespace norvela {

// Everything RefreshTemperature puts on screen.
struct TemperatureDisplay {
    std::string Text;        // both temperature labels
    std::string TrayTip;     // the tray tooltip, two lines joined by CR LF
    std::string CompactTip;  // tooltip of the compact window's label: date " в " time
    Color TextColor = 0;     // temperature text colour of the current scheme

    bool operator==(const TemperatureDisplay&) const = default;
};

class ClientView {
public:
    virtual ~ClientView() = default;
    // Tooltip of the activity square (the packet counters).
    virtual void SetIndicatorTip(const std::string& tip) = 0;
    // Colour of the activity square.
    virtual void SetIndicatorColor(Color color) = 0;
    // Date and time captions of the full view.
    virtual void ShowMeasurementTexts(const std::string& date, const std::string& time) = 0;
    // The temperature in both windows and the tray tooltip.
    virtual void ShowTemperature(const TemperatureDisplay& display) = 0;
    // The age notice in both temperature labels.
    virtual void ShowAge(const std::string& text, Color color) = 0;
    // Redraws the tray icon picture.
    virtual void RefreshTrayIcon() = 0;
};

}  // namespace norvela
