#pragma once

// Whether this file is compiled under AddressSanitizer or ThreadSanitizer (GCC says so with a macro, clang with
// __has_feature): their runtimes own malloc and keep shadow memory of their own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORZEL_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORZEL_UNDER_SANITIZER 1
#endif
#endif

namespace vorzel::measure
{
#ifdef VORZEL_UNDER_SANITIZER
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = false;
#endif
} // namespace vorzel::measure
