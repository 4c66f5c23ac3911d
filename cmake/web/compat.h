// What emcc 3.1.6's C and C++ libraries lack of what the game's code uses, included before every
// file of the browser build.
#pragma once

#ifdef __cplusplus
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <cstring>
#include <type_traits>
namespace std {
// libc++ 13 has no std::bit_cast yet; clang's builtin does the work.
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
namespace std {
// libc++ 13 reads no floating-point numbers with from_chars: strtod in the C locale, which the
// browser build never changes, on a bounded copy.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const string text(first, last);
    char* end = nullptr;
    const double read = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    value = read;
    return {first + (end - text.c_str()), errc()};
}

// Nor writes them: the shortest %g text that reads back as the same number.
inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[32];
    int length = 0;
    for (int precision = 1; precision <= 17; ++precision) {
        length = snprintf(text, sizeof text, "%.*g", precision, value);
        if (strtod(text, nullptr) == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}
} // namespace std
#endif
#endif

// dlmalloc has one arena; mallopt ignores a parameter it does not know.
#ifndef M_ARENA_MAX
#define M_ARENA_MAX (-8)
#endif

// glibc's mallinfo2 is mallinfo with wide fields; dlmalloc's mallinfo is the same but for their
// width, which a wasm32 heap of at most 2 GB fills.
#define mallinfo2 mallinfo
