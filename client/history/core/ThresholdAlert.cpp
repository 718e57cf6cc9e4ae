#include "client/history/core/ThresholdAlert.h"

#include "client/history/core/HistoryMath.h"

namespace norvela {

std::optional<std::string> ThresholdAlert::Feed(LocalSeconds measured, double value) {
    if (last_ && measured <= *last_) {
        return std::nullopt;
    }
    last_ = measured;
    const bool falling = direction_ == AlertDirection::Falling;
    const bool beyond = falling ? value < level_ : value > level_;
    const bool backWithHysteresis =
        falling ? value >= level_ + kAlertHysteresis : value <= level_ - kAlertHysteresis;
    if (!armed_) {
        armed_ = !beyond;
        return std::nullopt;
    }
    if (*armed_ && beyond) {
        armed_ = false;
        return (falling ? "Заморозки: " : "Жара: ") + SignedCelsius(value);
    }
    if (!*armed_ && backWithHysteresis) {
        armed_ = true;
    }
    return std::nullopt;
}

void ThresholdAlert::SetLevel(double level) {
    level_ = level;
    armed_.reset();
}

}  // namespace norvela
