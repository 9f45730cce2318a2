#include "host/key_queue.h"

#include <bitset>

namespace {

struct KeyEvent {
    int key;     // set-1 code, + 0x100 with E0
    bool down;   // pressed, or released
};

KeyEvent ring[kKeyQueueSize];   // events not applied yet, oldest at head
int head;                       // index of the oldest, 0 to kKeyQueueSize - 1
int count;                      // how many, 0 to kKeyQueueSize

}  // namespace

void queueKeyEvent(int key, bool down) {
    if (count == kKeyQueueSize) return;   // far behind: the event is lost
    ring[(head + count++) % kKeyQueueSize] = {key & 0x1FF, down};
}

void applyKeyEvents(void (*press)(int key), void (*release)(int key)) {
    std::bitset<0x200> changed;   // keys changed in this frame
    while (count > 0) {
        const KeyEvent& e = ring[head];
        if (changed[static_cast<size_t>(e.key)]) return;   // it and the rest wait for the next frame
        changed[static_cast<size_t>(e.key)] = true;
        (e.down ? press : release)(e.key);
        head = (head + 1) % kKeyQueueSize;
        --count;
    }
}

void dropKeyEvents() { head = count = 0; }

int keyEventsWaiting() { return count; }

bool keyPressWaiting(int key) {
    for (int i = 0; i < count; ++i) {
        const KeyEvent& e = ring[(head + i) % kKeyQueueSize];
        if (e.key == key && e.down) return true;
    }
    return false;
}
