#pragma once
// Frost and heat alerts: a notice when the shown temperature crosses a level the user
// set. After a notice the alert waits until the value has gone back past the level by
// the hysteresis, so a value hovering at the level does not repeat it. At start the
// alert takes its side of the level from the stored readings, so a restart neither
// repeats a crossing nor misses one that happened while the client was off.

#include <optional>
#include <span>
#include <string>

#include "client/history/core/HistoryMath.h"

namespace norvela {

inline constexpr double kAlertHysteresis = 0.5;

enum class AlertDirection {
    Falling,  // frost: the value goes below the level
    Rising,   // heat: the value goes above the level
};

class ThresholdAlert {
public:
    ThresholdAlert(AlertDirection direction, double level) : direction_(direction), level_(level) {}

    // Stored readings (shown values, in time order) from before the start, fed without
    // notices. With none, a first measurement beyond the level is a crossing.
    void Prime(std::span<const Point> stored);
    // A new measurement. Returns the notice text when it crosses the level: "Заморозки: −0.4 °C"
    // or "Жара: +30.2 °C". A measurement older than the last one fed is ignored; one with
    // the same time is a corrected value and takes the last one's place.
    std::optional<std::string> Feed(UtcSeconds measured, double value);
    // A new level; the next measurement only tells the side of it.
    void SetLevel(double level);
    double Level() const { return level_; }

private:
    enum class Side { Unknown, Armed, Beyond };
    Side Next(Side side, double value) const;

    AlertDirection direction_;
    double level_;
    Side side_ = Side::Armed;    // after the last measurement
    Side before_ = Side::Armed;  // before it
    std::optional<UtcSeconds> last_, notified_;
};

}  // namespace norvela
