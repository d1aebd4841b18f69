#pragma once

#include <QLabel>

namespace quillbox {

// A plain-text label whose text wraps within its width at blanks and, where a word alone is
// wider than the label (a long file name, a line of Japanese without blanks), between any two
// characters. QLabel's own word wrap never breaks a word and would cut such a title off.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillbox
