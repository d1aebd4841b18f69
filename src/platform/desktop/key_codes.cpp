/*
 * Translates Qt key, modifier and mouse-button values into the player's own numbering. Letters
 * pass through by range, a few named keys are mapped one by one, and modifier and button flags are
 * folded into bit sums.
 */
#include "platform/desktop/key_codes.h"

namespace quillbox {

int virtualKeyCode(int qtKey) {
    // Qt spells letters with their upper-case Latin code, which is the key code.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: // the keypad's Enter has the same code
        return Key::Enter;
    case Qt::Key_Shift:
        return Key::Shift;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_F2:
        return Key::F2;
    case Qt::Key_F4:
        return Key::F4;
    default:
        return Key::None;
    }
}

int modifierMask(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    // Ctrl plus Shift gives 1 + 2 = 3.
    if (modifiers & Qt::ShiftModifier)
        mask |= Modifier::Shift;
    if (modifiers & Qt::ControlModifier)
        mask |= Modifier::Control;
    if (modifiers & Qt::AltModifier)
        mask |= Modifier::Alt;
    return mask;
}

// Left and middle held together give 1 + 4 = 5.
int buttonMask(Qt::MouseButtons buttons) {
    int mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= MouseButton::Left;
    if (buttons & Qt::RightButton)
        mask |= MouseButton::Right;
    if (buttons & Qt::MiddleButton)
        mask |= MouseButton::Middle;
    return mask;
}

} // namespace quillbox
