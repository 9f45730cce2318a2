// Replays (.REP): every input a session gave the machine, frame by frame,
// to run the session again exactly.
//
// -record FILE writes, as the first frame starts, a header and the machine's
// whole state (media/state.h), and then, as each frame ends, that frame's
// record of inputs (shell/input_log.h) appended to the file: a run killed at
// any moment leaves a replay of every frame that had ended.  -replay FILE
// puts the machine into the file's starting state and feeds it the recorded
// inputs frame by frame, at the points of the frame where they came; live
// input does not reach the machine until every recorded frame has run, and
// then the machine takes the user's keys and pads as they are.  A replay
// played while recording is recorded again, frame for frame.
//
// The file, multi-byte numbers little-endian:
//   0   8 bytes   "SVIREPLY"
//   8   u16       format version, 1
//   10  u16       0
//   12  u32       n, the bytes of the starting state
//   16  n bytes   the starting state, as captureState writes it
//   then one entry per frame, in order: the length L of its record as an
//   unsigned LEB128 number (7 bits a byte, the lowest first, bit 7 set in
//   every byte but the last, at most 4 bytes), then the L bytes of the record.
// An entry cut short at the file's end (an append broken off) is not played.
//
// Smallest use: loadReplay() at start-up; startRecording() / startReplay()
// just before the first frame; replayFrame() at every frame's start;
// endRecording() when the run ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr char kReplayMagic[8] = {'S', 'V', 'I', 'R', 'E', 'P', 'L', 'Y'};
constexpr uint16_t kReplayVersion = 1;
constexpr size_t kReplayHeaderSize = 16;
constexpr int kReplayLengthBytes = 4;   // bytes of a frame entry's length at most

// A replay file taken apart.
struct ReplayParts {
    size_t stateAt = 0, stateSize = 0;                 // the starting state in the file's bytes
    std::vector<std::pair<size_t, size_t>> frames;     // each frame's record: offset and length
    size_t cutShort = 0;                               // bytes of an entry cut short at the end
};

// Takes the file's bytes apart and checks every frame's record; nullptr, or
// why they are no replay (one line, without the file's name).  The states
// are not looked into.  Returns a static buffer.
const char* readReplay(const uint8_t* data, size_t size, ReplayParts& parts);

// One frame's entry as the file holds it: the record's length, then the
// record.
void appendReplayEntry(std::vector<uint8_t>& out, const uint8_t* record, size_t size);
// A replay's header and starting state.
void makeReplayHead(std::vector<uint8_t>& out, const std::vector<uint8_t>& state);

// Start-up, once the machine is set up from the options: reads the -replay
// file and checks it, its starting state and every state its frames hold
// against this machine (restoreState), leaving the machine in the starting
// state.  nullptr, or why the file is refused, naming it.
const char* loadReplay();
int replayFrames();          // the frames of the replay loaded

// Just before the first frame.  A recording that cannot be started is told
// (a notice) and endRecording() then fails.
void startRecording();
void startReplay();
// At every frame's start: the replay's next frame fed, or, the first time
// there is none left, the machine handed to the user.
void replayFrame();
bool replayRunning();
// When the run ends: false (and said on the console) when the recording
// could not be written whole.
bool endRecording();
