// The text console drawn in the emulator's window: the 80 x 25 cells in
// the 16 PC colours with a real font (host/font.h), centred in the window,
// for the main menu and the monitor.  It is the console in use from
// hostCloseDisplay until the picture or the terminal takes over again.
//
// Keys come from the window while it shows the text layer: typed
// characters through SDL's text input (in code page 437; others are not
// typeable), ESC, Enter (both), Backspace and Tab as their ASCII codes, the
// function and cursor keys as kKeyScanBase + their PC key.  When the window
// is closed (or the program is asked to end) input ends: getKey returns ESC
// and readLine false.
#pragma once

#include "host/grid_console.h"

GridConsole& windowConsole();

// The console behind windowConsole().  Its cells, key queue and drawing are
// the text layer's (window_console.cpp), below the window; its waits for
// keys run the events (events.cpp), above the window.
class WindowConsole final : public GridConsole {
public:
    void push(int key) {
        if (count_ == kQueueSize) return;   // typed far ahead: the key is lost
        queue_[(head_ + count_++) % kQueueSize] = key;
    }
    bool cursorShown() const { return cursorShown_; }

protected:
    int nextKey() override;
    void dropKeys() override;
    void show(bool waiting) override;

private:
    static constexpr int kQueueSize = 64;
    int queue_[kQueueSize] = {};   // keys typed and not read yet, a ring
    int head_ = 0;                 // index of the oldest, 0 to kQueueSize - 1
    int count_ = 0;                // how many, 0 to kQueueSize
    bool cursorShown_ = false;     // input is awaited: the cursor is drawn
};
