#include "platform/desktop/key_codes.h"

namespace quillbox {

int virtualKeyCode(int qtKey) {
    // Qt spells letters and digits with their upper-case Latin code, which is the key code.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return Key::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab arrives as its own key
        return Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: // the keypad's Enter has the same code
        return Key::Enter;
    case Qt::Key_Shift:
        return Key::Shift;
    case Qt::Key_Control:
        return Key::Control;
    case Qt::Key_Alt:
        return Key::Alt;
    case Qt::Key_Pause:
        return Key::Pause;
    case Qt::Key_CapsLock:
        return Key::CapsLock;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Space:
        return Key::Space;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Insert:
        return Key::Insert;
    case Qt::Key_Delete:
        return Key::Delete;
    default:
        return Key::None;
    }
}

int modifierMask(Qt::KeyboardModifiers modifiers) {
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= Modifier::Shift;
    if (modifiers & Qt::ControlModifier)
        mask |= Modifier::Control;
    if (modifiers & Qt::AltModifier)
        mask |= Modifier::Alt;
    return mask;
}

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
