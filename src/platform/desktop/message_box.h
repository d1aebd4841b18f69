#pragma once

#include <QString>

class QWidget;

namespace quillbox {

// Modal message boxes with an OK button only; each call returns when the user closes the box.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // No icon; the caption is the application's title.
    virtual void showPlain(const QString &text) = 0;
    // The information icon and the given caption.
    virtual void showInformation(const QString &text, const QString &caption) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }
    void showPlain(const QString &text) override;
    void showInformation(const QString &text, const QString &caption) override;

private:
    QWidget *parent_;
};

// The title every window and plain message box of the player carries.
inline constexpr char16_t kApplicationTitle[] = u"Quillbox";

} // namespace quillbox
