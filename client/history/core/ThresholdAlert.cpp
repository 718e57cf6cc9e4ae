/*
 * Keeps the alert's side of the level from one measurement to the next. Next moves between
 * Unknown, Armed and Beyond. Prime replays stored points without notices. Feed reports only a step
 * from Armed to Beyond, and only once per instant.
 */
#include "client/history/core/ThresholdAlert.h"

namespace norvela {

ThresholdAlert::Side ThresholdAlert::Next(Side side, double value) const {
    const bool falling = direction_ == AlertDirection::Falling;
    const bool beyond = falling ? value < level_ : value > level_;
    // Leaving Beyond needs the value back past the level by kAlertHysteresis. With a frost level
    // of 0 the alert re-arms at 0.5, so a reading of −0.2 followed by 0.3 stays Beyond.
    const bool backWithHysteresis =
        falling ? value >= level_ + kAlertHysteresis : value <= level_ - kAlertHysteresis;
    switch (side) {
        // Unknown never leads to a notice, because Feed only tells from Armed.
        case Side::Unknown:
            return beyond ? Side::Beyond : Side::Armed;
        case Side::Armed:
            return beyond ? Side::Beyond : Side::Armed;
        case Side::Beyond:
            break;
    }
    return backWithHysteresis ? Side::Armed : Side::Beyond;
}

void ThresholdAlert::Prime(std::span<const Point> stored) {
    for (const Point& p : stored) {
        if (last_ && p.T < *last_) {
            continue;
        }
        // A repeated instant keeps before_, so the corrected value is judged again from the side
        // held before the replaced reading.
        if (!last_ || p.T != *last_) {
            before_ = side_;
        }
        last_ = p.T;
        side_ = Next(before_, p.V);
    }
    // A crossing already in the file was told when it came.
    notified_ = last_;
}

std::optional<std::string> ThresholdAlert::Feed(UtcSeconds measured, double value) {
    if (last_ && measured < *last_) {
        return std::nullopt;
    }
    if (!last_ || measured != *last_) {
        before_ = side_;
    }
    last_ = measured;
    side_ = Next(before_, value);
    // Checking notified_ keeps a correction at an already told instant from repeating the notice.
    if (before_ == Side::Armed && side_ == Side::Beyond && notified_ != measured) {
        notified_ = measured;
        return (direction_ == AlertDirection::Falling ? "Заморозки: " : "Жара: ") +
               SignedCelsius(value);
    }
    return std::nullopt;
}

void ThresholdAlert::SetLevel(double level) {
    level_ = level;
    side_ = Side::Unknown;
    notified_ = last_;
}

}  // namespace norvela
