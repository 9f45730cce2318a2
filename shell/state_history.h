// The machine's recent past, for rewind: full states (media/state.h) kept
// every few frames in a bounded amount of memory.
//
// Only the newest state is held whole.  Each older one is held as the
// difference from the state after it (the bytes XORed, runs of equal bytes
// left out), so that going back is one difference applied after another,
// and letting the oldest go is dropping its difference.  Consecutive states
// a few frames apart differ in a few thousand bytes, so a minute of them
// takes a few megabytes; the differences live in one ring of bytes of a
// fixed size, allocated once, and when it is full (or more states are held
// than asked for) the oldest go.
//
// Smallest use: start(bytes, states) once; push(state, frame) every few
// frames; to go back, newest(state) and then stepBack(state) for each
// older one; cutAfter(i, state) when the machine goes on from entry i.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class StateHistory {
public:
    // Makes room for ringBytes of differences and at most maxStates states
    // (0 of either: nothing is kept); everything held is dropped.
    void start(size_t ringBytes, int maxStates);

    // The state of the machine at frame (a count the caller keeps), the
    // newest from now on.
    void push(const std::vector<uint8_t>& state, uint32_t frame);

    int count() const { return static_cast<int>(entries_.size()); }  // 0 .. maxStates
    uint32_t frameOf(int i) const { return entries_[static_cast<size_t>(i)].frame; }  // 0 oldest
    int newestIndex() const { return count() - 1; }

    void clear() { entries_.clear(); }   // nothing held; the ring stays allocated
    void forgetOldest() { dropOldest(); }   // count() >= 2

    // state becomes the newest state (entry count() - 1); false when none.
    bool newest(std::vector<uint8_t>& state) const;
    // state, which holds entry i, becomes entry i - 1 (i >= 1).
    void stepBack(int i, std::vector<uint8_t>& state) const;
    // Entry i, whose bytes the caller holds in state, becomes the newest:
    // the states after it are gone.
    void cutAfter(int i, const std::vector<uint8_t>& state);

    // Memory in use: the ring (allocated whole) and the newest state.
    size_t ringBytes() const { return ring_.size(); }
    int maxStates() const { return maxStates_; }
    size_t bytesHeld() const;   // of the ring, the differences held now

private:
    struct Entry {
        uint32_t frame;   // the caller's frame count of the state
        size_t at;        // where its difference starts in the ring (not for the newest)
        size_t size;      // the difference's bytes; 0 for the newest
    };
    bool placeDifference(const std::vector<uint8_t>& older, const std::vector<uint8_t>& newer, size_t& at,
                         size_t& size);
    void dropOldest();

    std::vector<uint8_t> ring_;      // the differences, oldest first, wrapping round
    std::vector<uint8_t> newest_;    // the newest state, whole
    std::vector<uint8_t> scratch_;   // one difference being made
    std::vector<Entry> entries_;     // oldest first
    int maxStates_ = 0;
};
