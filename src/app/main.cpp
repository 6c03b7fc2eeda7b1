/*
 * Starts the program: main parses the arguments and picks one outcome, from a usage message to a
 * full game run. Outside AddressSanitizer builds it also replaces the global operator new and
 * delete. The new forms go through Allocate or AllocateAligned, which note the request and then
 * take memory from malloc or posix_memalign. The delete forms all end in free, which accepts
 * blocks from both, so the two sides must change together.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/alloc_count.h"
#include "app/cli.h"
#include "app/game_app.h"
#include "app/rebuild_lanes.h"
#include "platform/application.h"

// The game's operator new counts every heap allocation (calls and bytes, relaxed atomics) for the
// measuring runs; it lives here so that only the game counts, not the tests that link its library.
// Sanitizer builds keep the sanitizer's own operator new and its mismatch checks.
#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Notes the requested size once, however many retries follow. Each failed try calls the installed
// new handler, which must free memory, change the handler or throw, or the loop goes on; with no
// handler it throws bad_alloc.
void* Allocate(std::size_t size) {
    app::alloc_count::Note(size);
    for (;;) {
        // malloc(0) may return null, which would look like a failure here, so a zero-size request
        // asks for one byte.
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    app::alloc_count::Note(size);
    // posix_memalign wants a power of two that is a multiple of the pointer size, so with 8-byte
    // pointers an alignment of 4 becomes 8 and 64 stays 64.
    const std::size_t a = std::max(static_cast<std::size_t>(align), sizeof(void*));
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Turns any exception, including one thrown by a new handler, into the null result the nothrow
// forms promise; one that escaped a noexcept function would end the program.
template <typename F>
void* NoThrow(F&& allocate) noexcept {
    try {
        return allocate();
    } catch (...) {
        return nullptr;
    }
}

// Its initialiser switches the counting on during static initialisation, so main has no call to
// make.
const bool kCounting = [] {
    app::alloc_count::counting.store(true, std::memory_order_relaxed);
    return true;
}();

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([size] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([size] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return NoThrow([size, align] { return AllocateAligned(size, align); });
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return NoThrow([size, align] { return AllocateAligned(size, align); });
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// The nothrow deletes run when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif

int main(int argc, char** argv) {
    const std::string program = "taxi";
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                     app::Usage(program).c_str());
        return 2;
    }
    // Parse errors have already returned 2; help is tested before version, so it wins when both
    // are given.
    if (parsed.options.help) {
        std::fputs(app::Usage(program).c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("%s %s\n", program.c_str(), engine::Application::version());
        return 0;
    }
    if (parsed.options.rebuildLanes) return app::RebuildLanes();
    return app::RunGame(parsed.options);
}
