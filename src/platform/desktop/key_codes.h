#pragma once

#include <Qt>

namespace quillbox {

// The key codes the player's handlers are written against: the classic desktop virtual-key
// numbers, which stay the same whatever the keyboard layout and the toolkit's own key numbering.
// Only the keys the windows act on have a code; letters are their upper-case Latin codes ('A').
namespace Key {
enum Code : int {
    None = 0,
    Enter = 13,
    // Shift pressed alone still counts as input.
    Shift = 16,
    Escape = 27,
    Space = 32,
    Left = 37,
    Right = 39,
    C = 67,
    M = 77,
    N = 78,
    T = 84,
    V = 86,
    X = 88,
    Z = 90,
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

// Qt's key, modifiers and buttons made into the numbers above. A key without a code (a digit,
// a punctuation key, a Latin-1 letter, Meta) gives Key::None.
int virtualKeyCode(int qtKey);
// A sum of Modifier:: bits; the keypad and Meta modifiers add nothing.
int modifierMask(Qt::KeyboardModifiers modifiers);
// A sum of MouseButton:: bits; other buttons add nothing.
int buttonMask(Qt::MouseButtons buttons);

} // namespace quillbox
