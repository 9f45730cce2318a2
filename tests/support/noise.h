// Bytes and numbers that differ for every seed, the same on every run: a
// 32-bit xorshift, for tests that fill a machine's fields with values of
// their own.
#pragma once

#include <cstddef>
#include <cstdint>

struct Noise {
    uint32_t seed;
    uint32_t x;
    explicit Noise(uint32_t s) : seed(s), x(s * 2654435761u + 1) {}
    uint32_t next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
    uint8_t byte() { return static_cast<uint8_t>(next() >> 11); }
    uint32_t below(uint32_t n) { return next() % n; }
    void fill(uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = byte();
    }
};
