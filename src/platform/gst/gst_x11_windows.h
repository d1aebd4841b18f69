#pragma once

#include <QHash>
#include <cstdint>

namespace quillbox {

// The service's own connection to the X server, used only to learn the size of the windows
// video is bound to. Xlib stays inside the .cpp (its macros clash with Qt and GStreamer names).
// Used from the one thread that drives the service.
class X11Windows {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    // The connection, or null when there is no X display (DISPLAY unset or unreachable).
    static X11Windows *instance();

    // The current size of a window, asking the server; also starts watching it for resizes.
    bool size(std::uint64_t window, Size &out);
    // Reads the events already queued, without waiting; true when the watched window has a
    // new size, which is then in out. A window of ours that the window manager asks to close
    // is hidden (the device still plays; close ends it).
    bool resized(std::uint64_t window, Size &out);
    void forget(std::uint64_t window);

    // A window of the service's own for a video bound to none: created hidden, so the sink
    // has somewhere to draw while the device prerolls (a sink left without a window maps one
    // of its own at once, which would flash up before the player binds its window), and shown
    // at the picture's size when an unbound device plays.
    std::uint64_t createHidden();
    void show(std::uint64_t window, Size size, const QByteArray &title);
    void destroy(std::uint64_t window);

private:
    explicit X11Windows(void *display);
    void *display_;
    unsigned long deleteWindow_ = 0; // the WM_DELETE_WINDOW atom
    QHash<std::uint64_t, Size> sizes_;
};

} // namespace quillbox
