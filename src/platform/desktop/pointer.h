#pragma once

#include <QPoint>

namespace quillbox {

// The three pointer calls the windows make. Positions are screen pixels.
class Pointer {
public:
    virtual ~Pointer() = default;
    // Adds 1 to the display counter when `show` is true, subtracts 1 otherwise; the pointer is
    // drawn over the player's windows while the counter is 0 or more.
    virtual void showCursor(bool show) = 0;
    virtual void setCursorPos(int x, int y) = 0;
    virtual QPoint cursorPos() = 0;
};

// The real pointer: Qt's global pointer position, and a blank override cursor while the display
// counter is negative. An override cursor covers every window of the application and nothing
// else, which is exactly "hidden over the player's windows".
class QtPointer : public Pointer {
public:
    ~QtPointer() override;
    void showCursor(bool show) override;
    void setCursorPos(int x, int y) override;
    QPoint cursorPos() override;

    int displayCounter() const { return counter_; }

private:
    int counter_ = 0;
    bool hidden_ = false;
};

} // namespace quillbox
