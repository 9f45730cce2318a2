// The host: window, keyboard, timers, audio and lamps on SDL2.
//
// This is the only code that knows SDL2.  The shell calls it; it feeds the
// key-state table (machine/keyboard.h) and time in, and shows and plays
// what video/ and sound/ produced.
#pragma once

#include <cstdint>

bool hostInit();                 // SDL with its timer service
void hostShutdown();

// Timers: syncHandler every syncMs milliseconds (0: none), fpsHandler every
// second when wantFps.
void hostStartTimers(int syncMs, bool wantFps);

// Graphics display of width x height indexed pixels (320x200 or 320x240).
bool hostOpenDisplay(int width, int height);
void hostCloseDisplay();
// Shows one indexed picture; palette holds 256 RGB triples.
void hostPresent(const uint8_t* pixels, int width, int height, const uint8_t (*palette)[3]);

// Overlays a short text (the speed display) over the picture's top left
// from the next picture on; an empty text removes it.
void hostShowSpeed(const char* text);

// Keyboard: fills the key-state table from the window's key events.
void hostPumpEvents();
void hostClearKeys();
bool hostQuitRequested();        // the user closed the window

// Audio: unsigned 8-bit mono at 22000 Hz in blocks of blockSamples.
bool hostAudioProbe();               // can a stream be had at all
bool hostAudioStart(int blockSamples);
void hostAudioStop();
bool hostAudioActive();              // the stream (its voice) still exists
bool hostAudioFree();                // room for one more block
void hostAudioQueue(const uint8_t* samples, int count);

// Sleeps one short slice while keeping the window's events flowing.
void hostWaitSlice();
