// The queue of host key events: the frame takes them in order, at most
// one change per key, and the rest waits for the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/key_queue.h"

namespace {

std::string applied;   // what the last frames applied: "+30 -30 ..."

void press(int key) { applied += "+" + std::to_string(key) + " "; }
void release(int key) { applied += "-" + std::to_string(key) + " "; }

// The list of frames must run until the queue is empty, as the test ends by checking that nothing
// waits. An empty string is a frame that applies nothing.
struct QueueCase {
    const char* what;
    std::vector<std::pair<int, bool>> events;   // key, down
    std::vector<std::string> frames;            // what each frame applies
};

// The queue outlives a single test, so it is emptied before and after each case.
class KeyQueue : public testing::TestWithParam<QueueCase> {
protected:
    void SetUp() override { dropKeyEvents(); }
    void TearDown() override { dropKeyEvents(); }
};

TEST_P(KeyQueue, FramesTakeTheEventsInOrderOneChangePerKey) {
    // Everything is queued before the first frame, as if it all came between two frames.
    for (const auto& [key, down] : GetParam().events) queueKeyEvent(key, down);
    for (const std::string& want : GetParam().frames) {
        applied.clear();
        applyKeyEvents(press, release);
        EXPECT_EQ(applied, want);
    }
    EXPECT_EQ(keyEventsWaiting(), 0);
}

// In FastTypingKeepsItsOrder the release of 35 must wait, since 35 has already changed in that
// frame, and the press of 23 waits behind it. An E0 key is its code plus 0x100, so 0x148 shows as
// 328.
INSTANTIATE_TEST_SUITE_P(
    , KeyQueue,
    testing::Values(
        QueueCase{"TapIsHeldForItsFrame", {{30, true}, {30, false}}, {"+30 ", "-30 ", ""}},
        QueueCase{"FastTypingKeepsItsOrder",
                  {{35, true}, {35, false}, {23, true}, {23, false}},
                  {"+35 ", "-35 +23 ", "-23 "}},
        QueueCase{"ALaterKeyWaitsBehindOneThatMustWait",
                  {{38, true}, {38, false}, {38, true}, {24, true}},
                  {"+38 ", "-38 ", "+38 +24 "}},
        QueueCase{"PlainAndE0SpellingsAreTwoKeys", {{0x48, true}, {0x148, true}, {0x148, false}},
                  {"+72 +328 ", "-328 "}},
        QueueCase{"ShiftedKeyComesWithItsShift",
                  {{0x2A, true}, {30, true}, {30, false}, {0x2A, false}},
                  {"+42 +30 ", "-30 -42 "}}),
    [](const auto& info) { return std::string(info.param.what); });

// Asking does not take the event out; only dropping it makes the answer false.
TEST(KeyQueueWaiting, APressIsSeenWhileItWaits) {
    dropKeyEvents();
    queueKeyEvent(0x58, true);
    EXPECT_TRUE(keyPressWaiting(0x58));
    EXPECT_FALSE(keyPressWaiting(0x57));
    dropKeyEvents();
    EXPECT_FALSE(keyPressWaiting(0x58));
    EXPECT_EQ(keyEventsWaiting(), 0);
}

}  // namespace
