#pragma once
// DescriptorPump for the Qt client: descriptors are watched with QSocketNotifier, posted
// tasks arrive as queued calls on the thread that created the pump (the GUI thread).

#include <QObject>
#include <memory>
#include <unordered_map>

#include "socket/EventPump.h"

class QSocketNotifier;

namespace norvela {

class QtPump final : public QObject, public DescriptorPump {
    Q_OBJECT
public:
    explicit QtPump(QObject* parent = nullptr);
    ~QtPump() override;

    void Watch(int fd, unsigned interest, ReadyHandler onReady) override;
    void SetInterest(int fd, unsigned interest) override;
    void Unwatch(int fd) override;
    void Post(std::function<void()> task) override;  // any thread

private:
    struct Entry;
    void Fire(int fd, std::uint64_t generation, unsigned ready);

    std::unordered_map<int, std::unique_ptr<Entry>> watches_;
    std::uint64_t nextGeneration_ = 1;
};

}  // namespace norvela
