#pragma once

class QObject;
class QWidget;

namespace quillbox {

// Shows a top-level window in front of the others with the keys, also where no window manager
// acts: there a shown window gets no keys until it is activated. `keyPreview` filters the
// events of the native window, so it sees each key once, before any widget does (a filter on
// the application would see it up to three times); put on again at every show, it stays one
// filter, and a native window made anew gets it too.
void showInFront(QWidget *window, QObject *keyPreview);

// Shows a top-level window in front of the others and leaves the keys with the window that has
// them: no activation, and a window manager is asked not to hand the new window the focus.
void showWithoutKeys(QWidget *window, QObject *keyPreview);

} // namespace quillbox
