/*
 * Maps descriptor readiness onto Qt. Each watched fd gets a read and a write QSocketNotifier,
 * created disabled and then switched on by SetInterest according to the interest bits. Both
 * notifiers route their activations through Fire, which checks that the fd is still watched under
 * the generation captured when Watch ran. Unwatch detaches the notifiers and leaves their deletion
 * to the event loop. Post queues a task onto the thread that owns the pump.
 */
#include "socket/qt/QtPump.h"

#include <QMetaObject>
#include <QSocketNotifier>

namespace norvela {

struct QtPump::Entry {
    std::uint64_t generation = 0;
    ReadyHandler onReady;
    std::unique_ptr<QSocketNotifier> read;
    std::unique_ptr<QSocketNotifier> write;
};

QtPump::QtPump(QObject* parent) : QObject(parent) {}

QtPump::~QtPump() = default;

void QtPump::Watch(int fd, unsigned interest, ReadyHandler onReady) {
    // Watching an fd that is already watched replaces the old entry: its notifiers are
    // disconnected and scheduled for deletion before the new ones exist.
    Unwatch(fd);
    auto entry = std::make_unique<Entry>();
    // Generations start at 1 and grow with every Watch. Watching fd 7 twice gives generations 1
    // and then 2, so Fire ignores an activation still carrying 1.
    entry->generation = nextGeneration_++;
    entry->onReady = std::move(onReady);
    const std::uint64_t generation = entry->generation;
    entry->read = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    entry->write = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    // Both notifiers start disabled so nothing fires until SetInterest applies the requested bits.
    entry->read->setEnabled(false);
    entry->write->setEnabled(false);
    // The lambdas capture fd and generation by value rather than the Entry, and `this` is the
    // context object, so the connection ends when the pump is destroyed.
    connect(entry->read.get(), &QSocketNotifier::activated, this,
            [this, fd, generation] { Fire(fd, generation, Readable); });
    connect(entry->write.get(), &QSocketNotifier::activated, this,
            [this, fd, generation] { Fire(fd, generation, Writable); });
    watches_[fd] = std::move(entry);
    // This runs only after the entry is in the map, because SetInterest finds the entry by fd.
    SetInterest(fd, interest);
}

void QtPump::SetInterest(int fd, unsigned interest) {
    auto it = watches_.find(fd);
    // An fd that is not watched is ignored without error.
    if (it == watches_.end()) {
        return;
    }
    // An interest of 0 keeps the fd watched but silences both notifiers; Readable|Writable enables
    // both.
    it->second->read->setEnabled((interest & Readable) != 0);
    it->second->write->setEnabled((interest & Writable) != 0);
}

void QtPump::Unwatch(int fd) {
    auto it = watches_.find(fd);
    if (it == watches_.end()) {
        return;
    }
    // The notifier may be the one whose signal is running now: disable it at once and
    // delete it once control is back in the event loop.
    std::unique_ptr<Entry> entry = std::move(it->second);
    watches_.erase(it);
    // Releasing from the unique_ptrs means the Entry destroyed at the end of this function no
    // longer deletes the notifiers; deleteLater does it instead.
    for (QSocketNotifier* notifier : {entry->read.release(), entry->write.release()}) {
        notifier->setEnabled(false);
        // Dropping the connections to this pump keeps an already pending activation from reaching
        // Fire.
        notifier->disconnect(this);
        notifier->deleteLater();
    }
}

void QtPump::Post(std::function<void()> task) {
    // The queued connection runs the task later on the pump's thread, even when Post is called
    // from that same thread.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtPump::Fire(int fd, std::uint64_t generation, unsigned ready) {
    auto it = watches_.find(fd);
    if (it == watches_.end() || it->second->generation != generation) {
        return;
    }
    // The handler is copied before the call, so it may Unwatch or re-Watch its own fd and destroy
    // the Entry while the copy keeps running.
    ReadyHandler handler = it->second->onReady;
    handler(ready);
}

}  // namespace norvela
