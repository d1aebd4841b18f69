/*
 * Reads the environment to tell whether an X display can be reached before the toolkit starts. It
 * also steers a Wayland session that has XWayland onto the xcb platform.
 */
#include "platform/desktop/display_check.h"

namespace quillbox {

namespace {

// The platform plugin named by QT_QPA_PLATFORM, without its options ("xcb:foo=1" is xcb).
QString chosenPlatform() {
    const QString chosen = qEnvironmentVariable("QT_QPA_PLATFORM");
    return chosen.section(u':', 0, 0);
}

} // namespace

QString displayProblem() {
    const QString platform = chosenPlatform();
    // Any platform named other than xcb is left to the toolkit, so no problem is reported for it.
    if (!platform.isEmpty() && platform != QLatin1String("xcb"))
        return {};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("quillbox needs X11 or XWayland: this Wayland session (%1) has no X "
                              "display (DISPLAY is empty). Enable XWayland or log in to an X11 "
                              "session.")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return QStringLiteral(
        "quillbox needs a desktop: no X or Wayland display is set (DISPLAY is empty).");
}

void preferXWayland() {
    // Acts only when no platform was chosen and both displays are set; with DISPLAY empty, xcb has
    // no server to reach, and displayProblem reports that instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace quillbox
