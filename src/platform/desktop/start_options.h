#pragma once

#include <QString>

namespace quillbox {

// What the command line asks for before any window opens.
struct StartOptions {
    enum class Action { Run, ShowHelp, ShowVersion };
    Action action = Action::Run;
};

// Reads the options answered without a display. Only the first argument is looked at, and only
// "-h", "--help" and "--version" are options: everything else is left to the player as it is,
// so a file named like an option stays reachable as "./--help".
StartOptions parseStartOptions(int argc, const char *const *argv);

// The texts printed on standard output for those options.
QString helpText();
QString versionText();

} // namespace quillbox
