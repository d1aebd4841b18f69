#pragma once

#include <QString>

class QWidget;

namespace quillbox {

// The file-open dialog control of the control window.
class FileOpenDialog {
public:
    virtual ~FileOpenDialog() = default;

    // One entry "Description|*.a;*.b": the text before "|" names the entry, the patterns after
    // it are separated by ";" (a trailing ";" is allowed).
    QString filter;
    // The full path and the bare file name of the last accepted choice; empty until the first.
    QString fileName;
    QString fileTitle;

    // Shows the dialog and waits for the user. True when a file was chosen (fileName and
    // fileTitle then hold it); false when cancelled, leaving both as they were.
    virtual bool showOpen() = 0;
};

// The toolkit's own file-open dialog, kept to ordinary existing files.
class QtFileOpenDialog : public FileOpenDialog {
public:
    explicit QtFileOpenDialog(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    bool showOpen() override;

private:
    QWidget *parent_;
};

// The filter in the toolkit's form, "Description (*.a *.b)". Empty patterns are dropped; an
// entry without patterns matches every file.
QString qtFilterText(const QString &filter);

} // namespace quillbox
