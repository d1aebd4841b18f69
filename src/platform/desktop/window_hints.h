#pragma once

class QWidget;

namespace quillbox {

// Asks the window manager to leave a top-level window out of the task bar and the pager. Call
// it before the window is first shown: window managers read the request when the window maps.
// Does nothing off X11.
void keepOutOfTaskBar(QWidget *window);

} // namespace quillbox
