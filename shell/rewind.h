// Rewind: holding End runs the machine backwards through its recent past,
// the picture shown frame by frame at about normal speed and the sound
// silent; letting go goes on from there, and the future that was rewound
// is gone.
//
// Every few frames (kRewindEvery) the machine's full state (media/state.h)
// goes into a bounded history (shell/state_history.h), and every frame's
// record of inputs (shell/input_log.h) is kept beside it.  Unthrottled,
// when the frames come faster than a state is worth taking, a state is
// kept every few milliseconds of host time instead (rewindGapMs), so that
// keeping the past costs the run little at any speed; how far back a
// rewind reaches is counted in frames all the same.  Going back to a
// frame puts the machine into the newest state kept at or before it and
// runs the frames from there again with the inputs they had, so what is
// shown, and where the machine goes on from, is exactly what it was.  A
// frame that swapped a tape, a cartridge or a disk for another starts the
// history anew (the frames before it would need the media taken out), and
// so does a replay, during which the rewind key does nothing.
//
// End is not one of the SVI keyboard's keys (Page Up, beside it, is: row
// 8, bit 4), so rewinding takes nothing from the keyboard.
//
// Smallest use: startRewind() once the machine is set up; rewindFrameEnd()
// at the end of every frame that runs for the first time; rewindKeyHeld()
// and rewindWhileHeld() from the frame handler.
#pragma once

#include <cstddef>
#include <cstdint>

extern int16_t rewindSeconds;          // -rewind N: how far back, in emulated seconds; 0 off [60]
constexpr int kRewindMostSeconds = 600;   // -rewind's largest value (ten minutes)
constexpr int kRewindEvery = 5;        // frames between two states kept, at the least
extern int rewindGapMs;                // host milliseconds between two states kept, at the least [2]
constexpr int kRewindFramesPerSecond = 50;
constexpr size_t kRewindBytesPerSecond = 256 * 1024;   // room for the states' differences

void startRewind();        // sizes the history for rewindSeconds and forgets what was kept
// The frame that has just ended ran for the first time: its inputs kept,
// and every kRewindEvery frames the machine's state.
void rewindFrameEnd();
// Goes back one frame each tick while the rewind key is held; returns when
// it is let go (or the run is to end).  The machine is then at the frame
// shown.
void rewindWhileHeld();
// The frame being run again is the one a rewind shows: its picture is drawn.
bool rewindShowsFrame();
size_t rewindMemory();
int rewindReach();         // frames back from now that a rewind can go
size_t rewindBytesHeld();  // of rewindMemory(), the bytes the states kept take now     // bytes the history takes (its ring and the whole states beside it)
