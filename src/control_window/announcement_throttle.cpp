#include "control_window/announcement_throttle.h"

#include <utility>

namespace quillbox {

AnnouncementThrottle::AnnouncementThrottle(int intervalMs, std::function<void()> announce,
                                           QObject *parent)
    : QObject(parent), announce_(std::move(announce)) {
    interval_.setSingleShot(true);
    interval_.setInterval(intervalMs);
    // A coarse timer may end the interval up to 5 % early; the interval is a promise to the
    // listener.
    interval_.setTimerType(Qt::PreciseTimer);
    connect(&interval_, &QTimer::timeout, this, [this] { intervalEnded(); });
}

void AnnouncementThrottle::changed() {
    if (interval_.isActive()) {
        pending_ = true;
        return;
    }
    announce_();
    interval_.start();
}

void AnnouncementThrottle::intervalEnded() {
    if (!pending_)
        return;
    pending_ = false;
    // The interval starts again: changes that keep coming are heard once every interval.
    changed();
}

} // namespace quillbox
