#pragma once

#include <Qt>

namespace quillbox {

// The key codes the player's handlers are written against: the classic desktop virtual-key
// numbers, so the key tables read as they are specified. Letters and digits are their upper-case
// Latin codes.
namespace Key {
enum Code : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Shift = 16,
    Control = 17,
    Alt = 18,
    Pause = 19,
    CapsLock = 20,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    C = 67,
    M = 77,
    N = 78,
    T = 84,
    V = 86,
    X = 88,
    Z = 90,
    F1 = 112,
    F2 = 113,
    F4 = 115,
};
} // namespace Key

// Modifier mask bits, added together.
namespace Modifier {
enum Mask : int { None = 0, Shift = 1, Control = 2, Alt = 4 };
} // namespace Modifier

// Mouse button bits, added together.
namespace MouseButton {
enum Mask : int { None = 0, Left = 1, Right = 2, Middle = 4 };
} // namespace MouseButton

// The numbers the player's key and mouse handlers are written against, made from Qt's.
// Key codes: Enter 13, Esc 27, Space 32, arrows 37-40, digits 48-57, letters 65-90 (whatever
// the case), F1-F12 112-123, Shift 16, Ctrl 17, Alt 18 and a few more; 0 for keys without one.
int virtualKeyCode(int qtKey);

// Modifier mask: 1 Shift, 2 Ctrl, 4 Alt, added together.
int modifierMask(Qt::KeyboardModifiers modifiers);

// Mouse buttons: 1 left, 2 right, 4 middle, added together; 0 for other buttons.
int buttonMask(Qt::MouseButtons buttons);

} // namespace quillbox
