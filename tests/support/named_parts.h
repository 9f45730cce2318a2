// The machine's state as named parts of bytes, put together by a test field
// by field, so that a comparison of two machines names the part that differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using Parts = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

struct PartsBuilder {
    Parts parts;
    void bytes(const char* name, const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        parts.emplace_back(name, std::vector<uint8_t>(p, p + size));
    }
    // Numbers of any width, each as 8 little-endian bytes.
    template <class... T>
    void values(const char* name, T... v) {
        std::vector<uint8_t> out;
        for (uint64_t x : {static_cast<uint64_t>(v)...})
            for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(x >> 8 * i));
        parts.emplace_back(name, out);
    }
};

// A pointer as a number, for a part that holds where a table points.
inline uint64_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }
