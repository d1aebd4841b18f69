#pragma once

namespace quillbox {

// Teaches the accessibility layer the control window's hand-made parts: the window without its
// seek thumb, the time strip as static text, and the seek track as a slider over the position.
// Every other control keeps the toolkit's own face. Safe to call more than once.
void installAccessibleFaces();

} // namespace quillbox
