// Quillbox: the control window on the real services.
#include "control_window/control_window.h"
#include "media/media_channel.h"
#include "media_controls/application_service.h"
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
#include "text/file_names.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// A start that finds a player running does not hand its file over; it shows the call that
// would, with that file's URI when it named one. The URI is made from the name's bytes with
// every byte outside the unreserved set escaped (quotes included), so the line pastes into a
// shell as it is and reaches a name that is not UTF-8 too. Built by hand rather than through
// QUrl and QString::arg: this start is to stay as small as --version.
QByteArray fileUri(const QString &commandLine) {
    if (commandLine.isEmpty())
        return "file:///path/to/song.mp3";
    QByteArray path = quillbox::fileNameBytes(commandLine);
    std::error_code failed;
    if (!path.startsWith('/'))
        path.prepend(QByteArray(std::filesystem::current_path(failed).c_str()) + '/');
    return "file://" + path.toPercentEncoding("/");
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

    // The lock is asked before the toolkit, the bus and the media framework start: a second
    // start ends having connected to nothing. The window asks again in load() and, this
    // process holding the lock, is told to go on.
    quillbox::RealProgramLifetime program;
    if (program.anotherInstanceRunning()) {
        qCInfo(lcStartup,
               "another Quillbox is already running; this start ends and opens nothing. To play "
               "a file in the running player, open it with Quillbox from the file manager, or "
               "run:\n  gdbus call --session --dest org.quillbox.quillbox --object-path "
               "/org/quillbox/quillbox --method org.freedesktop.Application.Open '[\"%s\"]' "
               "'{}'",
               fileUri(commandLine).constData());
        // Without the exit-time destructors, as every end of the player: they alone would cost
        // this start more memory than the lock and the message together.
        quillbox::endProgramNow();
    }

    int toolkitArgc = 1;
    toolkitHandler = qInstallMessageHandler(startupHandler);
    quillbox::startGstWarmUp(quillbox::fileNameBytes(commandLine));
    QApplication app(toolkitArgc, argv);
    qInstallMessageHandler(toolkitHandler);
    QApplication::setApplicationName(QStringLiteral("quillbox"));
    QApplication::setDesktopFileName(QStringLiteral("org.quillbox.quillbox"));
    quillbox::registerFontSubstitutes();

    const quillbox::ScreenMetrics screen = quillbox::primaryScreenMetrics();
    quillbox::GstMediaService service;
    quillbox::MediaChannel channel(service);
    quillbox::Player player(channel);
    quillbox::QtPointer pointer;
    quillbox::QtFileOpenDialog dialog;
    quillbox::QtMessageBoxes messages;
    quillbox::FontCellMeasure cell(screen);
    quillbox::DesktopScreenSaver screenSaver;
    quillbox::DesktopMonitors monitors(screen);

    quillbox::ControlWindow form(quillbox::ControlWindowServices{player, pointer, dialog, messages,
                                                                 program, cell, screenSaver,
                                                                 monitors, screen, commandLine});
    dialog.setParent(&form);
    messages.setParent(&form);
    // The media controls watch the player from its first command on; they join the session bus
    // only once load() is through.
    quillbox::MprisPlayer mediaControls(player);
    QObject::connect(&mediaControls, &quillbox::MprisPlayer::raiseRequested, &form,
                     &quillbox::ControlWindow::raiseFromOutside);
    QObject::connect(&mediaControls, &quillbox::MprisPlayer::quitRequested, &form,
                     &quillbox::ControlWindow::unload);
    const quillbox::TerminationSignals endings([&form] { form.unload(); },
                                               [&channel] { channel.close(); });
    form.load();
    quillbox::MprisService mediaControlsOnBus(mediaControls);
    // Taking the application id tells a bus that started the player that it is ready.
    quillbox::ApplicationService applicationOnBus(mediaControls);
    // The program ends in the window's unload handler; the loop never returns on its own.
    return QApplication::exec();
}
