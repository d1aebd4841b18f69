#pragma once

namespace quillbox {

// Runs the handlers of every pending event (keys, mouse, timer ticks) and returns. Handlers
// may run inside the caller: the window drag and the tick rely on that.
void processPendingEvents();

// Like processPendingEvents, but first waits until at least one event arrives, so a loop that only
// polls for a flag set by a handler sleeps instead of spinning while nothing happens.
void waitForNextEvent();

} // namespace quillbox
