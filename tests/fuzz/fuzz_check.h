#pragma once

#include <cstdlib>

// A property every input must keep: when it does not, the target aborts and libFuzzer keeps
// the input that broke it.
inline void check(bool ok) {
    if (!ok)
        std::abort();
}
