// Quillbox: the control window on the real services.
#include "control_window/control_window.h"
#include "media/media_channel.h"
#include "media/player_state.h"
#include "platform/desktop/command_line.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/program_lifetime.h"
#include "platform/desktop/screen_metrics.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/text_measure.h"
#include "platform/gst/gst_media_service.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv) {
    // Without a display the toolkit would abort with a core dump; say what is missing instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "quillbox needs a desktop: no X or Wayland display is set "
                             "(DISPLAY is empty).\n");
        return 1;
    }
    // Window moves and pointer warps need X11: on a Wayland session run through XWayland
    // unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillbox"));
    quillbox::registerFontSubstitutes();

    const quillbox::ScreenMetrics screen = quillbox::primaryScreenMetrics();
    quillbox::GstMediaService service;
    quillbox::MediaChannel channel(service);
    quillbox::PlayerState state;
    quillbox::QtPointer pointer;
    quillbox::QtFileOpenDialog dialog;
    quillbox::QtMessageBoxes messages;
    quillbox::RealProgramLifetime program;
    quillbox::FontCellMeasure cell(screen);
    quillbox::DesktopScreenSaver screenSaver;

    quillbox::ControlWindow form(quillbox::ControlWindowServices{
        channel, state, pointer, dialog, messages, program, cell, screenSaver, screen,
        quillbox::commandLineText(app.arguments())});
    dialog.setParent(&form);
    messages.setParent(&form);
    form.load();
    // The program ends in the window's unload handler; the loop never returns on its own.
    return QApplication::exec();
}
