#pragma once

#include <QString>
#include <QStringList>

namespace quillbox {

// The argument text of the command line: the arguments after the program's own name joined by
// single blanks, taken as they are (quotes the shell kept stay in). Empty without arguments.
QString commandLineText(const QStringList &arguments);

} // namespace quillbox
