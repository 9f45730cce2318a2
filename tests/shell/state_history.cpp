// The states rewind goes back through: every state held comes back exactly,
// newest first, whatever the ring had to let go, and letting go of the
// future after a state leaves the rest as it was.
#include "shell/state_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A machine's worth of states: each one a few changes from the last, now
// and then a longer stretch rewritten, and one of another size.
std::vector<Bytes> states(int count, size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Bytes> out;
    Bytes s(size);
    for (auto& b : s) b = static_cast<uint8_t>(rng());
    for (int k = 0; k < count; ++k) {
        for (int c = 0; c < 20; ++c) s[rng() % s.size()] = static_cast<uint8_t>(rng());
        if (k % 7 == 3)
            for (size_t i = rng() % (s.size() / 2), n = 0; n < s.size() / 8; ++n) s[i + n] ^= 0x5A;
        if (k == count / 2) s.push_back(0xEE);   // the state grew
        out.push_back(s);
    }
    return out;
}

// Walks back from the newest and checks every state held against the
// state pushed for its frame.
void expectAllHeld(const StateHistory& h, const std::vector<Bytes>& pushed) {
    Bytes s;
    ASSERT_TRUE(h.newest(s));
    for (int i = h.newestIndex();; --i) {
        ASSERT_EQ(s, pushed[h.frameOf(i)]) << "entry " << i << ", frame " << h.frameOf(i);
        if (i == 0) break;
        h.stepBack(i, s);
    }
}

struct Case {
    const char* name;
    size_t ringBytes;
    int maxStates;
    int pushes;
    int expectHeldAtLeast;   // states the ring must still hold at the end
};

class HistoryRing : public testing::TestWithParam<Case> {};

TEST_P(HistoryRing, EveryStateHeldComesBackExactly) {
    const Case& c = GetParam();
    const std::vector<Bytes> pushed = states(c.pushes, 20000, 7);
    StateHistory h;
    h.start(c.ringBytes, c.maxStates);
    for (int k = 0; k < c.pushes; ++k) {
        h.push(pushed[static_cast<size_t>(k)], static_cast<uint32_t>(k));
        ASSERT_LE(h.count(), c.maxStates);
        ASSERT_LE(h.bytesHeld(), h.ringBytes());
    }
    EXPECT_GE(h.count(), c.expectHeldAtLeast);
    EXPECT_EQ(h.frameOf(h.newestIndex()), static_cast<uint32_t>(c.pushes - 1));
    expectAllHeld(h, pushed);
}

INSTANTIATE_TEST_SUITE_P(, HistoryRing,
                         testing::Values(Case{"RoomForAll", 1 << 22, 1000, 100, 100},
                                         Case{"CountBound", 1 << 22, 30, 100, 30},
                                         Case{"SmallRingLetsTheOldestGo", 30000, 1000, 100, 5},
                                         Case{"RingSmallerThanADifference", 100, 1000, 40, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(History, GoingOnFromAnOlderStateForgetsTheFuture) {
    const std::vector<Bytes> pushed = states(60, 5000, 11);
    StateHistory h;
    h.start(1 << 20, 100);
    for (uint32_t k = 0; k < 40; ++k) h.push(pushed[k], k);
    Bytes s;
    ASSERT_TRUE(h.newest(s));
    for (int i = h.newestIndex(); i > 25; --i) h.stepBack(i, s);
    h.cutAfter(25, s);
    EXPECT_EQ(h.count(), 26);
    EXPECT_EQ(h.frameOf(h.newestIndex()), 25u);
    // The run goes on from frame 25 another way: frames 26.. are new.
    std::vector<Bytes> history(pushed.begin(), pushed.begin() + 26);
    for (uint32_t k = 40; k < 60; ++k) {
        h.push(pushed[k], static_cast<uint32_t>(history.size()));
        history.push_back(pushed[k]);
    }
    expectAllHeld(h, history);
}

TEST(History, NothingIsKeptWhenTurnedOff) {
    StateHistory h;
    h.start(0, 100);
    h.push(Bytes(10, 1), 0);
    Bytes s;
    EXPECT_FALSE(h.newest(s));
    EXPECT_EQ(h.ringBytes(), 0u);
}

}  // namespace
