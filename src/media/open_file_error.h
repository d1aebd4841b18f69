#pragma once

#include <stdexcept>

namespace quillbox {

// An error inside the open-file command or a routine it calls. The command catches it, lets
// every open file close (they are owned by the routine that opened them), and stops there;
// whatever already happened (a device started playing, slots filled) stays as it is.
class OpenFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quillbox
