#pragma once

#include <QString>

namespace quillbox {

// The argument text of the command line: the arguments after the program's own name joined by
// single blanks, taken as they are (quotes the shell kept stay in). Empty without arguments.
// The bytes become text as file names do (text/file_names.h): a path that is not valid UTF-8
// reaches the file system as its own bytes again.
QString commandLineText(int argc, const char *const *argv);

} // namespace quillbox
