#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace quillbox {

// Tells assistive technology about changes that may come much faster than anyone can listen:
// the first change is announced at once, and changes that follow within the interval wait for
// its end and go out as one announcement (the announcer reads the latest state). A burst of
// any length is heard at most once an interval, and its last change is always heard.
//
//              changed                      changed
//   quiet ---------------> announced -----------------> announced, one pending
//     ^  (announce now)     |   ^                            |
//     |     interval ends   |   |   interval ends            |
//     +---------------------+   +----------------------------+
//                                 (announce, the interval starts again)
class AnnouncementThrottle : public QObject {
public:
    AnnouncementThrottle(int intervalMs, std::function<void()> announce, QObject *parent = nullptr);

    void changed();

private:
    void intervalEnded();

    std::function<void()> announce_;
    QTimer interval_;
    bool pending_ = false;
};

} // namespace quillbox
