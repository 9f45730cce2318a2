// Host key events in the order they came, for the frame to apply.
//
// The SVI reads its keyboard once per frame, so two changes of one key
// within a frame (a tap shorter than a frame) or keys typed 10-30 ms apart
// would be seen as one state or out of order.  The frame therefore takes
// the events in order, at most one change per key: the first event whose
// key has changed already in this frame waits, with every event after it,
// for the next frame.  So each key a frame sees pressed stays pressed for
// that whole frame, and keys reach the SVI in the order they were typed.
//
// A key is a PC set-1 scan code plus 0x100 for a key sent with the E0
// prefix; the two spellings of a code are two keys.
//
// Use: queueKeyEvent(key, down) as events come; once per frame
// applyKeyEvents(press, release); dropKeyEvents() when every key is let go.
#pragma once

constexpr int kKeyQueueSize = 1024;   // events waiting at most; later ones are lost

void queueKeyEvent(int key, bool down);
// Applies the events due in this frame through press and release.
void applyKeyEvents(void (*press)(int key), void (*release)(int key));
void dropKeyEvents();
int keyEventsWaiting();
bool keyPressWaiting(int key);   // a press of key is among the waiting events
