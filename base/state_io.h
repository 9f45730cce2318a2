// The fields of a machine state's parts (media/state.h), written and read
// one by one, little-endian, whatever the host's byte order: each module
// writes its own part with a StateWriter and reads it back with a
// StateReader, next to the state it owns.
//
// A reader never reads past its bytes: a field beyond them reads as 0 and
// marks the reader cut short.  A module that finds a value its state cannot
// hold marks the reader damaged with the field's name.  Either way the
// caller learns it from ok() once the part is read, before anything of the
// part reaches the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/le_bytes.h"

class StateWriter {
public:
    explicit StateWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(v); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u16(uint16_t v) {
        uint8_t b[2];
        putLE16(b, v);
        bytes(b, sizeof b);
    }
    void u32(uint32_t v) {
        uint8_t b[4];
        putLE32(b, v);
        bytes(b, sizeof b);
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }

    size_t size() const { return out_.size(); }
    // A word written earlier, replaced (a part's length, once it is known).
    void patch32(size_t at, uint32_t v) { putLE32(out_.data() + at, v); }

private:
    std::vector<uint8_t>& out_;
};

class StateReader {
public:
    StateReader(const uint8_t* data, size_t size) : p_(data), left_(size) {}

    uint8_t u8() {
        const uint8_t* b = bytes(1);
        return b ? b[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* b = bytes(2);
        return b ? getLE16(b) : 0;
    }
    uint32_t u32() {
        const uint8_t* b = bytes(4);
        return b ? getLE32(b) : 0;
    }
    uint64_t u64() {
        const uint64_t low = u32();
        return low | uint64_t{u32()} << 32;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    // A byte that must be 0 or 1; any other value damages the part.
    bool flag(const char* what) {
        const uint8_t v = u8();
        if (v > 1) damaged(what);
        return v != 0;
    }
    // The next n bytes where they lie, or nullptr (cut short) when fewer are left.
    const uint8_t* bytes(size_t n) {
        if (n > left_) {
            cutShort_ = true;
            left_ = 0;
            return nullptr;
        }
        const uint8_t* at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    // The next n bytes as a reader of their own (the bytes of one part).
    StateReader part(size_t n) {
        const uint8_t* at = bytes(n);
        return at ? StateReader(at, n) : StateReader(nullptr, 0, true);
    }

    // A field holds a value its owner cannot have; the first one is named.
    void damaged(const char* what) {
        if (!damage_) damage_ = what;
    }
    // Checks a field against its range, naming it when it is out of it.
    template <class T>
    void atMost(T value, T high, const char* what) {
        if (value > high) damaged(what);
    }
    template <class T>
    void range(T value, T low, T high, const char* what) {
        if (value < low || value > high) damaged(what);
    }

    bool ok() const { return !cutShort_ && !damage_; }
    bool cutShort() const { return cutShort_; }
    const char* damage() const { return damage_; }   // nullptr: none
    size_t left() const { return left_; }

private:
    StateReader(const uint8_t* data, size_t size, bool cutShort) : p_(data), left_(size), cutShort_(cutShort) {}

    const uint8_t* p_;
    size_t left_;
    bool cutShort_ = false;
    const char* damage_ = nullptr;
};
