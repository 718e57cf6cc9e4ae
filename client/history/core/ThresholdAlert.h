#pragma once
// Frost and heat alerts: a notice when the shown temperature crosses a level the user
// set. After a notice the alert waits until the value has gone back past the level by
// the hysteresis, so a value hovering at the level does not repeat it.

#include <optional>
#include <string>

#include "client/history/core/HistoryStore.h"

namespace norvela {

inline constexpr double kAlertHysteresis = 0.5;

enum class AlertDirection {
    Falling,  // frost: the value goes below the level
    Rising,   // heat: the value goes above the level
};

class ThresholdAlert {
public:
    ThresholdAlert(AlertDirection direction, double level) : direction_(direction), level_(level) {}

    // A new measurement. Returns the notice text when it crosses the level: "Заморозки: −0.4 °C"
    // or "Жара: +30.2 °C". A measurement not newer than the last one fed is ignored; the first
    // one only tells on which side the value is.
    std::optional<std::string> Feed(LocalSeconds measured, double value);
    // A new level; the next measurement starts afresh.
    void SetLevel(double level);
    double Level() const { return level_; }

private:
    AlertDirection direction_;
    double level_;
    std::optional<bool> armed_;  // nothing yet: no measurement seen
    std::optional<LocalSeconds> last_;
};

}  // namespace norvela
