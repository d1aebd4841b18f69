#include "control_window/control_window.h"

#include "platform/desktop/pending_events.h"
#include "platform/desktop/window_activation.h"

namespace quillbox {

// Where the video window joins the control window.

// Opening a video: show the video window (loading it when needed) and hand its surface to the
// device once pending events have run, so the surface exists on the display.
std::uint64_t ControlWindow::showVideoWindow() {
    video_->showFullScreen();
    processPendingEvents();
    return video_->surfaceHandle();
}

// Before each open and when the video ends: a window that is not loaded is loaded and at once
// unloaded, both with the video mode of the file that is ending.
void ControlWindow::closeVideoWindow() {
    if (!video_->isLoaded())
        video_->load();
    video_->unload();
}

void ControlWindow::showControlWindow() {
    showWindow();
}

void ControlWindow::showControlWindowWithoutKeys() {
    showWithoutKeys(this, this);
}

void ControlWindow::startTickTimer() {
    setTickTimerEnabled(true);
}

void ControlWindow::returnHome() {
    geometry_.move(this, homeLeft_, homeTop_);
    showWithPointerOnSeekBar();
}

} // namespace quillbox
