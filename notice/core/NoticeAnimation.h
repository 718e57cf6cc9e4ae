#pragma once
// The life of the notice window without the window: the scrolling line, the lifetime
// countdown (tmrTimer(0)) and the seven animation steps (tmrTimer(1)). The window applies
// what each tick returns.

#include <functional>
#include <string>

#include "notice/core/NoticeCommandLine.h"

namespace norvela {

inline constexpr int kScrollIntervalMs = 100;          // tmrTimer(0)
inline constexpr int kAnimFirstIntervalMs = 2000;      // tmrTimer(1) as created by Load
inline constexpr int kAnimIntervalMs = 800;            // tmrTimer(1) after step 0
inline constexpr long long kCountdownStart = 9900000;  // Tag of tmrTimer(0)
inline constexpr int kBackdropCount = 6;
inline constexpr std::size_t kVisibleChars = 43;  // characters of MsgText on the line

// The scrolling text: 43 spaces, then the message.
std::u32string InitialMsgText();

// What one tick of tmrTimer(1) asks of the window.
struct AnimEffect {
    enum class Kind { Nothing, SetBackdrop, ShowText, ShowDigit, ShowPoint, RemoveTimer };
    Kind kind = Kind::Nothing;
    int backdrop = 0;  // SetBackdrop: imgPic index 0..5; the interval becomes kAnimIntervalMs
    int place = 0;     // ShowDigit: imgVer index 0..2
    int glyph = 0;     // ShowDigit: imgCif index 0..9
};

class NoticeAnimation {
public:
    // Draws r in [0, 1); called once, at step 0.
    using Random = std::function<double()>;

    // `random` defaults to a generator seeded from the clock at the moment of the draw.
    explicit NoticeAnimation(VersionDigits VerCif, Random random = {},
                             long long countdown = kCountdownStart);

    // Tick of tmrTimer(0): lowers the countdown; true when it reached 0 and the window
    // must close (the line does not move then), otherwise MsgChangePoz has run.
    bool CountdownTick();

    // One scrolling step: the caption becomes two spaces and the first 43 characters of
    // MsgText, then MsgText rotates one character to the left.
    void MsgChangePoz();

    // Tick of tmrTimer(1). AnimStep goes up by one after every tick.
    AnimEffect AnimationTick();

    const std::u32string& Caption() const { return caption_; }
    const std::u32string& MsgText() const { return msgText_; }
    std::string TagText() const { return std::to_string(countdown_); }
    int AnimStep() const { return animStep_; }

private:
    VersionDigits verCif_;
    Random random_;
    long long countdown_;
    std::u32string msgText_ = InitialMsgText();
    std::u32string caption_;
    int animStep_ = 0;
};

// Backdrop index for a draw r in [0, 1): the whole part of r * 6, kept in 0..5.
int BackdropForDraw(double r);

}  // namespace norvela
