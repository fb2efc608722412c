// Replaces the process's allocation functions with counting ones that forward to the C library, so a test or the
// benchmark can see every allocation a thread makes, the framework's included. Linked only into those programs,
// never into the app or the plug-ins.
#include "tools/measure/AllocationCounter.h"
#include "tools/measure/UnderSanitizer.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(VORZEL_UNDER_SANITIZER) || defined(__GLIBC__)
#define VORZEL_COUNTS_ALLOCATIONS 1
#endif

namespace
{
#ifdef __GLIBC__
// Initial-exec storage: reaching it never allocates, so malloc itself may touch it.
#define VORZEL_COUNTER_STORAGE __attribute__ ((tls_model ("initial-exec"))) thread_local
#else
#define VORZEL_COUNTER_STORAGE thread_local
#endif
VORZEL_COUNTER_STORAGE bool counting = false;
VORZEL_COUNTER_STORAGE long allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

namespace vorzel::measure
{
ScopedAllocationCount::ScopedAllocationCount() noexcept
{
    allocations = 0;
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = false;
}

long ScopedAllocationCount::count() const noexcept
{
    return allocations;
}

bool ScopedAllocationCount::available() noexcept
{
#ifdef VORZEL_COUNTS_ALLOCATIONS
    return true;
#else
    return false;
#endif
}
} // namespace vorzel::measure

#ifdef VORZEL_UNDER_SANITIZER

// The sanitizer runtime owns malloc; count at operator new, which everything in C++ goes through.
void* operator new (std::size_t size)
{
    noteAllocation();
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    void* p = nullptr;
    if (posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

#elif defined(__GLIBC__)

// glibc's own entry points: the allocator stays glibc's, only the counting is added. operator new in the
// C++ library calls malloc, so it is counted too.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return 22; // EINVAL
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return 12; // ENOMEM
        *result = p;
        return 0;
    }

    void free (void* p) noexcept
    {
        __libc_free (p);
    }
}

#endif
