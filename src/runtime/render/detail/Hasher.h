/*
 * Folds numbers, pointers, matrices and drawing commands into one running 64-bit value. The
 * overloads end in the word version, which mixes in the old value, so order matters as well as
 * content.
 */
#pragma once
#ifndef PUPPY_INSIDE_RT_RENDER
#error "runtime/render/detail/ is internal to rt_render"
#endif
#include <bit>
#include <cstdint>

#include "runtime/core/Graphics.h"

namespace rt::detail {

// FNV-style mixing of 64-bit words: the keys of what the renderer draws.
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0x100000001b3ull;
    }
    // Goes by the bit pattern, so 0.0 and -0.0 give different keys.
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    void add(const void* p) { add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void add(const Matrix& m) {
        for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) add(v);
    }
    void add(const Graphics& g) {
        // The count first marks where one command list ends and what is added next begins.
        add(uint64_t{g.commands().size()});
        for (const auto& c : g.commands()) {
            add(uint64_t(c.kind) << 32 | c.color);
            add(c.alpha);
            for (double v : c.v) add(v);
        }
    }
};

} // namespace rt::detail
