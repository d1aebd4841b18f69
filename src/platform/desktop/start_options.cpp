/*
 * Turns the first command-line argument into a start action and supplies the help and version
 * texts printed for those actions; parsing keeps no state and needs no display.
 */
#include "platform/desktop/start_options.h"

#include <string_view>

namespace quillbox {

StartOptions parseStartOptions(int argc, const char *const *argv) {
    StartOptions options;
    // With no argument, or a null first entry, the action stays Run.
    if (argc < 2 || argv[1] == nullptr)
        return options;
    const std::string_view first = argv[1];
    if (first == "-h" || first == "--help")
        options.action = StartOptions::Action::ShowHelp;
    else if (first == "--version")
        options.action = StartOptions::Action::ShowVersion;
    return options;
}

QString helpText() {
    return QStringLiteral(
        "Usage: quillbox [FILE]\n"
        "A small keyboard-first media player: plays FILE (MIDI, MP3, WMA, AU, WAV, MPEG, AVI or\n"
        "WMV) and shows the lyric file beside it (the same name ending in .lrc or .txt) in step.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "Keys: Enter or V open a file, Space or Z pause and go on, X play from the start,\n"
        "F2 or C stop, Shift+Left/Right ten seconds back or on, M minimise, N switch the\n"
        "window size, Esc or F4 quit.\n"
        "A file whose name starts with \"-\" is given as ./NAME. See quillbox(1).\n");
}

QString versionText() {
    // QUILLBOX_VERSION is pasted into the literal at compile time, so it has to be a
    // string-literal macro.
    return QStringLiteral("quillbox " QUILLBOX_VERSION "\n");
}

} // namespace quillbox
