#pragma once

#include <QString>

namespace quillbox {

// Why the toolkit cannot start a window on this session, or an empty text when it can. The
// player draws and moves its windows through X11 (XWayland on a Wayland session); the toolkit
// would abort with a core dump where there is none. A platform the user chose other than xcb
// (offscreen, for one) is taken as it is.
QString displayProblem();

// On a Wayland session that has XWayland, run through it unless the user chose a platform:
// window moves and pointer warps need X11.
void preferXWayland();

} // namespace quillbox
