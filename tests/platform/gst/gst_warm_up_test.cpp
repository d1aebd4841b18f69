#include "platform/gst/gst_warm_up.h"

#include "service_session.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string_view>

namespace quillbox::testing {
namespace {

// The allocator's arenas as glibc reports them: one <heap> element each.
int allocatorArenas() {
    char *text = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    int arenas = 0;
    for (std::string_view rest(text, size);;) {
        const auto at = rest.find("<heap nr=");
        if (at == std::string_view::npos)
            break;
        ++arenas;
        rest.remove_prefix(at + 1);
    }
    std::free(text);
    return arenas;
}

// A video's streaming threads, started and ended with the file, allocate in the process's one
// arena: arenas of their own, passed from thread to thread as files came and went, grew the
// resident memory with every file opened.
TEST(GstWarmUp, StreamingThreadsShareOneAllocatorArena) {
    if (std::getenv("MALLOC_ARENA_MAX") || std::getenv("GLIBC_TUNABLES"))
        GTEST_SKIP() << "the environment sets the allocator's arenas";
    Session s;
    for (const char *file : {"clip.mpg", "clip.avi", "tone.mp3"}) {
        const QByteArray alias = quoted(fixture(file));
        ASSERT_EQ(s.send("open " + alias), MediaService::Ok) << file;
        s.send("play " + alias);
        std::this_thread::sleep_for(200ms);
        s.send("close " + alias);
    }
    EXPECT_EQ(allocatorArenas(), 1);
}

} // namespace
} // namespace quillbox::testing
