#include "client/ui/QtTimerFactory.h"

#include <QTimer>

namespace norvela {

namespace {

class QtTimer final : public Timer {
public:
    explicit QtTimer(std::function<void()> onTick) : timer_(new QTimer) {
        timer_->setTimerType(Qt::PreciseTimer);
        // The callback is copied for each tick, so the tick may destroy this timer.
        QObject::connect(timer_, &QTimer::timeout, [onTick = std::move(onTick)] {
            auto tick = onTick;
            tick();
        });
    }
    ~QtTimer() override {
        // Deleted later: the timer may be destroyed from inside its own tick.
        timer_->stop();
        timer_->deleteLater();
    }
    void SetInterval(int ms) override {
        interval_ = ms;
        if (enabled_) {
            Restart();
        }
    }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override {
        if (enabled && !enabled_) {
            enabled_ = true;
            Restart();
        } else if (!enabled) {
            enabled_ = false;
            timer_->stop();
        }
    }
    bool Enabled() const override { return enabled_; }

private:
    void Restart() {
        // An interval of 0 or less never fires (a QTimer of 0 would fire on every loop pass).
        if (interval_ > 0) {
            timer_->start(interval_);
        } else {
            timer_->stop();
        }
    }

    QTimer* timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::CreateTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimer>(std::move(onTick));
}

}  // namespace norvela
