/*
 * Drives the notice without any widgets. CountdownTick shortens the lifetime and scrolls the line
 * through MsgChangePoz. AnimationTick advances animStep_ through seven steps and returns one
 * effect per step for the window to apply. The caller may pass in the random source; otherwise the
 * constructor supplies one.
 */
#include "notice/core/NoticeAnimation.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace norvela {

std::u32string InitialMsgText() {
    // The leading spaces make the first captions blank, so the message enters from the right as
    // the text rotates.
    return std::u32string(kVisibleChars, U' ') +
           U"Выпущена новая версия Norvela, "
           U"получить её можно из того же "
           U"источника, из которого была получена предыдущая версия!";
}

int BackdropForDraw(double r) {
    // The clamp keeps the index in range: r = 0.99 gives 5.94, which becomes 5, and r = 1.0 gives
    // 6, which is clamped to 5.
    return std::clamp(static_cast<int>(r * kBackdropCount), 0, kBackdropCount - 1);
}

NoticeAnimation::NoticeAnimation(VersionDigits VerCif, Random random, long long countdown)
    : verCif_(VerCif), random_(std::move(random)), countdown_(countdown) {
    if (!random_) {
        // Each call seeds a new mt19937 from the clock and takes a single draw from it.
        random_ = [] {
            const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
            std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
            return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
        };
    }
}

bool NoticeAnimation::CountdownTick() {
    --countdown_;
    if (countdown_ == 0) {
        return true;
    }
    MsgChangePoz();
    return false;
}

void NoticeAnimation::MsgChangePoz() {
    caption_ = U"  " + msgText_.substr(0, kVisibleChars);
    // The first character moves to the end, so the line keeps looping.
    std::rotate(msgText_.begin(), msgText_.begin() + 1, msgText_.end());
}

AnimEffect NoticeAnimation::AnimationTick() {
    AnimEffect effect;
    switch (animStep_) {
        case 0:
            effect.kind = AnimEffect::Kind::SetBackdrop;
            effect.backdrop = BackdropForDraw(random_());
            break;
        case 1:
            effect.kind = AnimEffect::Kind::ShowText;
            break;
        case 2:
        case 4:
        case 5:
            effect.kind = AnimEffect::Kind::ShowDigit;
            // Steps 2, 4 and 5 map to places 0, 1 and 2; step 3 shows the point between the first
            // and second digits.
            effect.place = animStep_ == 2 ? 0 : animStep_ - 3;
            effect.glyph = verCif_[static_cast<std::size_t>(effect.place)];
            break;
        case 3:
            effect.kind = AnimEffect::Kind::ShowPoint;
            break;
        case 6:
            effect.kind = AnimEffect::Kind::RemoveTimer;
            break;
        // Steps after 6 keep raising animStep_ and return Nothing.
        default:
            break;
    }
    ++animStep_;
    return effect;
}

}  // namespace norvela
