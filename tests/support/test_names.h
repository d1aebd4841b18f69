#pragma once

#include <cctype>
#include <string>

namespace quillbox::testing {

// A GoogleTest name from a row's description: letters and digits kept, the rest underscores.
inline std::string testNameFrom(const char *description) {
    std::string name;
    for (const char *p = description; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// The name generator for tables whose rows carry a `name` description.
struct RowName {
    template <class Info> std::string operator()(const Info &info) const {
        return testNameFrom(info.param.name);
    }
};

// The name generator for tables whose rows are named by the `file` they read.
struct FileRowName {
    template <class Info> std::string operator()(const Info &info) const {
        return testNameFrom(info.param.file);
    }
};

} // namespace quillbox::testing
