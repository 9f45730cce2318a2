#include "shell/state_history.h"

#include <algorithm>
#include <cstring>

namespace {

// A difference begins with its kind.
constexpr uint8_t kXorRuns = 0;   // runs over the newer state: skip n bytes, XOR m bytes given
constexpr uint8_t kWhole = 1;     // the older state's bytes as they are (the sizes differ)

void putCount(std::vector<uint8_t>& out, size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<uint8_t>(n));
}

size_t getCount(const uint8_t*& p) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        uint8_t b = *p++;
        n |= static_cast<size_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return n;
    }
}

// The bytes that turn newer into older: runs of equal bytes skipped, the
// others XORed.  A run of equal bytes shorter than a few is not worth
// ending a literal run for.
void makeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer,
                    std::vector<uint8_t>& out) {
    out.clear();
    if (older.size() != newer.size()) {
        out.push_back(kWhole);
        out.insert(out.end(), older.begin(), older.end());
        return;
    }
    out.push_back(kXorRuns);
    constexpr size_t kShortestSkip = 4;
    const size_t n = older.size();
    size_t i = 0;
    const uint8_t* a = older.data();
    const uint8_t* b = newer.data();
    while (i < n) {
        size_t skip = i;
        // Most of a state is as it was: equal stretches go eight bytes at a time.
        while (skip + 8 <= n && std::memcmp(a + skip, b + skip, 8) == 0) skip += 8;
        while (skip < n && older[skip] == newer[skip]) ++skip;
        if (skip == n) break;
        size_t end = skip;
        for (size_t same = 0; end < n && same < kShortestSkip; ++end) same = older[end] == newer[end] ? same + 1 : 0;
        while (older[end - 1] == newer[end - 1]) --end;   // older[skip] differs: end stays past it
        putCount(out, skip - i);
        putCount(out, end - skip);
        for (size_t k = skip; k < end; ++k) out.push_back(older[k] ^ newer[k]);
        i = end;
    }
}

}  // namespace

void StateHistory::start(size_t ringBytes, int maxStates) {
    entries_.clear();
    newest_.clear();
    maxStates_ = ringBytes && maxStates > 0 ? maxStates : 0;
    ring_.assign(maxStates_ ? ringBytes : 0, 0);
    ring_.shrink_to_fit();
    entries_.reserve(static_cast<size_t>(maxStates_) + 1);
}

size_t StateHistory::bytesHeld() const {
    size_t held = 0;
    for (const Entry& e : entries_) held += e.size;
    return held;
}

void StateHistory::dropOldest() { entries_.erase(entries_.begin()); }

// Finds room at the head of the ring for the difference from newer to
// older, dropping the oldest states as long as it does not fit; false
// when it cannot fit even in the empty ring.
bool StateHistory::placeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer,
                                   size_t& at, size_t& size) {
    makeDifference(older, newer, scratch_);
    size = scratch_.size();
    if (size > ring_.size()) return false;
    for (;;) {
        // The differences held: every entry but the newest has one.
        const size_t held = entries_.size() - 1;
        if (held == 0) {
            at = 0;
            break;
        }
        const Entry& oldest = entries_.front();
        const Entry& last = entries_[held - 1];
        const size_t tail = oldest.at, head = last.at + last.size;
        if (head > tail) {   // one stretch [tail, head)
            if (head + size <= ring_.size()) {
                at = head;
                break;
            }
            if (size <= tail) {
                at = 0;
                break;
            }
        } else if (head + size <= tail) {   // wrapped: the room is [head, tail)
            at = head;
            break;
        }
        dropOldest();
    }
    std::memcpy(ring_.data() + at, scratch_.data(), size);
    return true;
}

void StateHistory::push(const std::vector<uint8_t>& state, uint32_t frame) {
    if (!maxStates_) return;
    if (!entries_.empty()) {
        // The newest so far gets its difference; the oldest states may go
        // to make room, but never that one.
        size_t at = 0, size = 0;
        if (placeDifference(newest_, state, at, size)) {
            entries_.back().at = at;
            entries_.back().size = size;
        } else {
            entries_.clear();
        }
    }
    entries_.push_back({frame, 0, 0});
    while (count() > maxStates_) dropOldest();
    newest_ = state;
}

bool StateHistory::newest(std::vector<uint8_t>& state) const {
    if (entries_.empty()) return false;
    state = newest_;
    return true;
}

void StateHistory::stepBack(int i, std::vector<uint8_t>& state) const {
    const Entry& e = entries_[static_cast<size_t>(i - 1)];
    const uint8_t* p = ring_.data() + e.at;
    const uint8_t* end = p + e.size;
    if (*p++ == kWhole) {
        state.assign(p, end);
        return;
    }
    size_t pos = 0;
    while (p < end) {
        pos += getCount(p);
        size_t n = getCount(p);
        for (size_t k = 0; k < n; ++k) state[pos + k] ^= p[k];
        p += n;
        pos += n;
    }
}

void StateHistory::cutAfter(int i, const std::vector<uint8_t>& state) {
    entries_.resize(static_cast<size_t>(i) + 1);
    entries_.back().at = 0;
    entries_.back().size = 0;
    newest_ = state;
}
