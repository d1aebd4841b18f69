#pragma once

#include "platform/desktop/single_instance.h"

namespace quillbox {

// Where the program's life starts and ends: whether another instance already runs, and the
// end at once.
class ProgramLifetime {
public:
    virtual ~ProgramLifetime() = default;
    virtual bool anotherInstanceRunning() = 0;
    // Ends the program at once: every window goes, no further handler runs.
    virtual void end() = 0;
};

class RealProgramLifetime : public ProgramLifetime {
public:
    bool anotherInstanceRunning() override { return lock_.anotherInstanceRunning(); }
    [[noreturn]] void end() override;

private:
    SingleInstanceLock lock_;
};

// Flushes the standard streams and leaves the process with status 0 without returning to the
// event loop and without running destructors (no handler may run after the end).
[[noreturn]] void endProgramNow();

} // namespace quillbox
