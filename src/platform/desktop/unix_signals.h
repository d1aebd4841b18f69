#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quillbox {

// The ways the program is ended from outside that must still take the normal road out.
//
// SIGTERM (a session that logs out, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal closed) run `unload` on the user-interface thread, the same unload the close button
// runs: the media device is closed, the instance lock released and the status is 0. A signal
// handler may do almost nothing itself, so it only writes the signal's number into a pipe;
// the event loop reads it there and calls `unload` between two events (the self-pipe trick).
//
// The toolkit ends the process itself, with exit(), when the X server goes away. While an
// object of this class lives, `closeMedia` runs then, so the device is closed on that road too
// (the kernel drops the instance lock of a process that ends), and the process ends with
// exit()'s status right after. The connections of the threads that draw a video break at the
// same moment; only the toolkit's thread (the one the object was made on) closes the device,
// any other ends the process at once with status 1.
//
// One object at a time; it puts the default handlers back when it goes.
class TerminationSignals : public QObject {
public:
    TerminationSignals(std::function<void()> unload, std::function<void()> closeMedia,
                       QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the pipe or the handlers could not be set up; the program then simply ends
    // the way it would without them.
    bool isActive() const { return notifier_ != nullptr; }

private:
    void signalArrived();

    std::function<void()> unload_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace quillbox
