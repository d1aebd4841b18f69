/*
 * Ends the program by releasing the single-instance lock, flushing all C streams, and then calling
 * _Exit.
 */
#include "platform/desktop/program_lifetime.h"

#include <cstdio>
#include <cstdlib>

namespace quillbox {

void RealProgramLifetime::end() {
    lock_.release();
    endProgramNow();
}

void endProgramNow() {
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace quillbox
