#include "AllocationRefusal.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

// The sanitizers' own, symbolised stack print, when they are linked in.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace
{
constexpr int kTraceDepth = 64;

std::atomic<bool> gCounting{false};
pthread_t gThread{};
// Touched by the counted thread only.
uint64_t gCount = 0;
uint64_t gNullCount = 0;
sweep::Refusal gRefusal;
int gPaused = 0;
bool gTrace = false;
bool gRefused = false;

void Say(const char* text)
{
    size_t length = 0;
    while (text[length])
        ++length;
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, text, length);
}

// Whether the caller sees a refusal as a null answer (and must check it),
// or as std::bad_alloc thrown.
enum class Answer
{
    Null,
    Throws,
};

// Whether this allocation is the one refused. Nothing here allocates.
bool RefuseThis(const char* kind, Answer answer)
{
    if (!gCounting.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), gThread) || gPaused != 0)
        return false;
    ++gCount;
    if (answer == Answer::Null)
        ++gNullCount;
    const uint64_t number = gRefusal.nullAnswered ? (answer == Answer::Null ? gNullCount : 0) : gCount;
    if (gRefusal.number == 0 || number != gRefusal.number)
        return false;
    gRefused = true;
    char line[128];
    std::snprintf(line, sizeof(line), "alloc_sweep: refused allocation %llu (%s, answering null: %llu)\n",
                  static_cast<unsigned long long>(gCount), kind, static_cast<unsigned long long>(gNullCount));
    Say(line);
    if (gTrace)
    {
        ++gPaused;
        if (__sanitizer_print_stack_trace)
            __sanitizer_print_stack_trace();
        else
        {
            void* frames[kTraceDepth];
            backtrace_symbols_fd(frames, backtrace(frames, kTraceDepth), STDERR_FILENO);
        }
        --gPaused;
    }
    return true;
}
// What the library's throwing operator new does when the system refuses:
// the new-handler, when one is set, may make room (the next try, here, is
// granted) or throw; without one, std::bad_alloc.
void AfterRefusal()
{
    const std::new_handler handler = std::get_new_handler();
    if (!handler)
        throw std::bad_alloc();
    handler();
}
} // namespace

namespace sweep
{
void StartCounting(Refusal refusal, bool trace)
{
    gThread = pthread_self();
    gCount = 0;
    gNullCount = 0;
    gRefusal = refusal;
    gTrace = trace;
    gRefused = false;
    gPaused = 0;
    gCounting.store(true);
}

void StopCounting() { gCounting.store(false); }
uint64_t Counted() { return gCount; }
bool Refused() { return gRefused; }
uint64_t NullAnsweredCounted() { return gNullCount; }
void PauseCounting() { ++gPaused; }
void ResumeCounting() { --gPaused; }
} // namespace sweep

// The linker sends the executable's own calls here (--wrap=NAME: NAME is
// __wrap_NAME, __real_NAME the library's).
extern "C"
{
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
int __real_posix_memalign(void** out, size_t alignment, size_t size);
void* __real_aligned_alloc(size_t alignment, size_t size);
char* __real_strdup(const char* text);
char* __real_strndup(const char* text, size_t size);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);
void* __real__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept;
void* __real__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept;
void* __real__ZnwmSt11align_val_t(size_t size, std::align_val_t alignment);
void* __real__ZnamSt11align_val_t(size_t size, std::align_val_t alignment);
void* __real__ZnwmSt11align_val_tRKSt9nothrow_t(size_t size, std::align_val_t alignment,
                                                const std::nothrow_t& tag) noexcept;
void* __real__ZnamSt11align_val_tRKSt9nothrow_t(size_t size, std::align_val_t alignment,
                                                const std::nothrow_t& tag) noexcept;

void* __wrap_malloc(size_t size)
{
    if (RefuseThis("malloc", Answer::Null))
        return errno = ENOMEM, nullptr;
    return __real_malloc(size);
}

void* __wrap_calloc(size_t count, size_t size)
{
    if (RefuseThis("calloc", Answer::Null))
        return errno = ENOMEM, nullptr;
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, size_t size)
{
    // A resize to nothing frees: there is nothing to refuse.
    if ((block == nullptr || size != 0) && RefuseThis("realloc", Answer::Null))
        return errno = ENOMEM, nullptr;
    return __real_realloc(block, size);
}

int __wrap_posix_memalign(void** out, size_t alignment, size_t size)
{
    if (RefuseThis("posix_memalign", Answer::Null))
        return ENOMEM;
    return __real_posix_memalign(out, alignment, size);
}

void* __wrap_aligned_alloc(size_t alignment, size_t size)
{
    if (RefuseThis("aligned_alloc", Answer::Null))
        return errno = ENOMEM, nullptr;
    return __real_aligned_alloc(alignment, size);
}

char* __wrap_strdup(const char* text)
{
    if (RefuseThis("strdup", Answer::Null))
        return errno = ENOMEM, nullptr;
    return __real_strdup(text);
}

char* __wrap_strndup(const char* text, size_t size)
{
    if (RefuseThis("strndup", Answer::Null))
        return errno = ENOMEM, nullptr;
    return __real_strndup(text, size);
}

void* __wrap__Znwm(size_t size)
{
    if (RefuseThis("operator new", Answer::Throws))
        AfterRefusal();
    return __real__Znwm(size);
}

void* __wrap__Znam(size_t size)
{
    if (RefuseThis("operator new[]", Answer::Throws))
        AfterRefusal();
    return __real__Znam(size);
}

void* __wrap__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept
{
    if (RefuseThis("operator new nothrow", Answer::Null))
        return nullptr;
    return __real__ZnwmRKSt9nothrow_t(size, tag);
}

void* __wrap__ZnamRKSt9nothrow_t(size_t size, const std::nothrow_t& tag) noexcept
{
    if (RefuseThis("operator new[] nothrow", Answer::Null))
        return nullptr;
    return __real__ZnamRKSt9nothrow_t(size, tag);
}

void* __wrap__ZnwmSt11align_val_t(size_t size, std::align_val_t alignment)
{
    if (RefuseThis("operator new aligned", Answer::Throws))
        AfterRefusal();
    return __real__ZnwmSt11align_val_t(size, alignment);
}

void* __wrap__ZnamSt11align_val_t(size_t size, std::align_val_t alignment)
{
    if (RefuseThis("operator new[] aligned", Answer::Throws))
        AfterRefusal();
    return __real__ZnamSt11align_val_t(size, alignment);
}

void* __wrap__ZnwmSt11align_val_tRKSt9nothrow_t(size_t size, std::align_val_t alignment,
                                                const std::nothrow_t& tag) noexcept
{
    if (RefuseThis("operator new aligned nothrow", Answer::Null))
        return nullptr;
    return __real__ZnwmSt11align_val_tRKSt9nothrow_t(size, alignment, tag);
}

void* __wrap__ZnamSt11align_val_tRKSt9nothrow_t(size_t size, std::align_val_t alignment,
                                                const std::nothrow_t& tag) noexcept
{
    if (RefuseThis("operator new[] aligned nothrow", Answer::Null))
        return nullptr;
    return __real__ZnamSt11align_val_tRKSt9nothrow_t(size, alignment, tag);
}
}
