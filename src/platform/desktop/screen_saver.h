#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdint>
#include <memory>

namespace quillbox {

// Holds off the screensaver and display blanking while a video plays.
class ScreenSaver {
public:
    virtual ~ScreenSaver() = default;
    // Takes or gives back the hold; asking for the state it already has does nothing.
    virtual void hold(bool held) = 0;
};

// The desktop's own: the freedesktop ScreenSaver inhibit over the session bus where a session
// bus offers that service, otherwise the X server's screensaver suspend (which also keeps the
// display from powering down). Without either nothing is held. Both ends also end with the
// process: the bus drops an inhibit whose caller's connection closed, and the X server ends
// the suspend of a client that left.
//
// The bus is asked without waiting: a slow desktop service must not hold the window (the
// answer comes through the event loop). Every cookie the service grants is given back, also one
// that comes after the hold was given up: it is returned the moment it arrives. While an ask is
// unanswered, a new hold waits for that answer instead of asking again.
class DesktopScreenSaver : public ScreenSaver {
public:
    // The session bus of the desktop, unless another connection is given.
    DesktopScreenSaver();
    explicit DesktopScreenSaver(const QDBusConnection &bus);
    DesktopScreenSaver(const DesktopScreenSaver &) = delete;
    DesktopScreenSaver &operator=(const DesktopScreenSaver &) = delete;
    ~DesktopScreenSaver() override;

    void hold(bool held) override;

    enum class Way { Unheld, Bus, X11 };
    // How the current hold is kept (Unheld while nothing is held, or nothing could hold it;
    // Bus from the moment the bus is asked).
    Way way() const { return way_; }

private:
    struct Ask;
    void ask();
    void fallBackToX11();

    QDBusConnection bus_;
    bool held_ = false;
    Way way_ = Way::Unheld;
    // The last Inhibit asked of the bus, answered or not.
    std::shared_ptr<Ask> ask_;
};

} // namespace quillbox
