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
    // Reads the resize notices already queued, without waiting; true when the watched window
    // has a new size, which is then in out.
    bool resized(std::uint64_t window, Size &out);
    void forget(std::uint64_t window);

private:
    explicit X11Windows(void *display) : display_(display) {}
    void *display_;
    QHash<std::uint64_t, Size> sizes_;
};

} // namespace quillbox
