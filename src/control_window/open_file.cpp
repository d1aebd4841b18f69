#include "control_window/control_window.h"

namespace quillbox {

// A cancelled dialog changes nothing: the current file plays on untouched.
void ControlWindow::openFile() {
    if (!services_.openDialog.showOpen())
        return;
    player_.openFile(services_.openDialog.fileName, services_.openDialog.fileTitle);
}

} // namespace quillbox
