// Quillbox: the control window on the real services.
#include "control_window/control_window.h"
#include "media/media_channel.h"
#include "media_controls/mpris_player.h"
#include "media_controls/mpris_service.h"
#include "platform/desktop/command_line.h"
#include "platform/desktop/display_check.h"
#include "platform/desktop/file_open_dialog.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/message_box.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/program_lifetime.h"
#include "platform/desktop/screen_metrics.h"
#include "platform/desktop/screen_saver.h"
#include "platform/desktop/start_options.h"
#include "platform/desktop/text_measure.h"
#include "platform/desktop/unix_signals.h"
#include "platform/gst/gst_media_service.h"
#include "platform/gst/gst_warm_up.h"
#include "player/player.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcStartup, "quillbox.startup")

namespace {

QtMessageHandler toolkitHandler = nullptr;

// While the toolkit starts, a fatal message (an X display that cannot be reached, a missing
// platform plugin) would abort with a core dump; say it and end with status 1 instead.
void startupHandler(QtMsgType type, const QMessageLogContext &context, const QString &text) {
    if (type != QtFatalMsg) {
        toolkitHandler(type, context, text);
        return;
    }
    toolkitHandler(QtCriticalMsg, context, text);
    // Straight to the toolkit's handler: a message logged from inside a handler loses its
    // category.
    if (lcStartup().isCriticalEnabled()) {
        const QMessageLogContext ours(nullptr, 0, nullptr, lcStartup().categoryName());
        toolkitHandler(QtCriticalMsg, ours,
                       QStringLiteral("quillbox needs X11 or XWayland: the X display \"%1\" "
                                      "cannot be used.")
                           .arg(qEnvironmentVariable("DISPLAY")));
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char **argv) {
    // Answered before anything needs a display.
    switch (quillbox::parseStartOptions(argc, argv).action) {
    case quillbox::StartOptions::Action::ShowHelp:
        std::fputs(qPrintable(quillbox::helpText()), stdout);
        return 0;
    case quillbox::StartOptions::Action::ShowVersion:
        std::fputs(qPrintable(quillbox::versionText()), stdout);
        return 0;
    case quillbox::StartOptions::Action::Run:
        break;
    }

    if (const QString problem = quillbox::displayProblem(); !problem.isEmpty()) {
        qCCritical(lcStartup, "%s", qUtf8Printable(problem));
        return 1;
    }
    quillbox::preferXWayland();

    // The file to open is taken from argv as its bytes, and the toolkit sees the program's name
    // alone: it would take a file called -reverse or -platform for one of its own options.
    const QString commandLine = quillbox::commandLineText(argc, argv);
    int toolkitArgc = 1;
    toolkitHandler = qInstallMessageHandler(startupHandler);
    quillbox::startGstWarmUp();
    QApplication app(toolkitArgc, argv);
    qInstallMessageHandler(toolkitHandler);
    QApplication::setApplicationName(QStringLiteral("quillbox"));
    QApplication::setDesktopFileName(QStringLiteral("quillbox"));
    quillbox::registerFontSubstitutes();

    const quillbox::ScreenMetrics screen = quillbox::primaryScreenMetrics();
    quillbox::GstMediaService service;
    quillbox::MediaChannel channel(service);
    quillbox::Player player(channel);
    quillbox::QtPointer pointer;
    quillbox::QtFileOpenDialog dialog;
    quillbox::QtMessageBoxes messages;
    quillbox::RealProgramLifetime program;
    quillbox::FontCellMeasure cell(screen);
    quillbox::DesktopScreenSaver screenSaver;
    quillbox::DesktopMonitors monitors(screen);

    quillbox::ControlWindow form(quillbox::ControlWindowServices{player, pointer, dialog, messages,
                                                                 program, cell, screenSaver,
                                                                 monitors, screen, commandLine});
    dialog.setParent(&form);
    messages.setParent(&form);
    // The media controls watch the player from its first command on; they join the session bus
    // only once load() is through, so a second instance, which ends inside it, never does.
    quillbox::MprisPlayer mediaControls(player);
    QObject::connect(&mediaControls, &quillbox::MprisPlayer::raiseRequested, &form,
                     &quillbox::ControlWindow::raiseFromOutside);
    QObject::connect(&mediaControls, &quillbox::MprisPlayer::quitRequested, &form,
                     &quillbox::ControlWindow::unload);
    const quillbox::TerminationSignals endings([&form] { form.unload(); },
                                               [&channel] { channel.close(); });
    form.load();
    quillbox::MprisService mediaControlsOnBus(mediaControls);
    // The program ends in the window's unload handler; the loop never returns on its own.
    return QApplication::exec();
}
