#pragma once

#include "lyrics/lyric_display.h"
#include "player/open_media.h"

#include <QString>

namespace quillbox {

// What the Player needs done by the window that shows it, at the points of its commands where
// the order of the work matters (a display tick between two commands sends its own queries).
// These are steps of a command and return when done; what happened afterwards is told through
// the Player's signals, which any number of fronts may watch.
//
// It is also the label lyric lines go to (LyricLabel) and the host of the opening sequence
// (OpenMediaHost: the refusal box, the video window's surface).
class PlayerDisplay : public OpenMediaHost, public LyricLabel {
public:
    // The title label shows the title of the file being opened.
    virtual void showTitle(const QString &title) = 0;
    // The display follows the position (its timer runs) or holds still.
    virtual void followPosition(bool follow) = 0;
    // One display tick at once: times, thumb, lyric advance, the video's idle count.
    virtual void refresh() = 0;
    // The seek bar's thumb goes back to the start of the track.
    virtual void rewindThumb() = 0;
    // The video window goes (loaded first when it is not, so its unload runs either way); with
    // a video on, the control window comes back to its place.
    virtual void closeVideoWindow() = 0;
};

} // namespace quillbox
