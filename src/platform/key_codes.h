#pragma once

#include <Qt>

namespace quillbox {

// The numbers the player's key and mouse handlers are written against, made from Qt's.
// Key codes: Enter 13, Esc 27, Space 32, arrows 37-40, digits 48-57, letters 65-90 (whatever
// the case), F1-F12 112-123, Shift 16, Ctrl 17, Alt 18 and a few more; 0 for keys without one.
int virtualKeyCode(int qtKey);

// Modifier mask: 1 Shift, 2 Ctrl, 4 Alt, added together.
int modifierMask(Qt::KeyboardModifiers modifiers);

// Mouse buttons: 1 left, 2 right, 4 middle, added together; 0 for other buttons.
int buttonMask(Qt::MouseButtons buttons);

} // namespace quillbox
