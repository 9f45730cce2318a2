// General Instrument AY-3-8910 programmable sound generator.
//
// Emulates the register file (256 bytes: the chip's 16 registers and 240
// more that are only stored) and the chip's sound in two ways, chosen by
// psgExact (the machine's reset sets it from -chips):
//
// Frame-timed (-chips 0): three square-wave tone channels, a 32-bit noise
// shift register, the envelope generator with its sixteen shapes, and a
// mixer that turns one video frame (1/50 s of machine time) into a block
// of unsigned 8-bit mono samples at 22000 Hz (silence = 128).  Everything
// is integer arithmetic; levels are linear in the 4-bit register values.
// It leaves out the chip's logarithmic volume curve, output filtering and
// any timing inside a frame: register writes take effect at the next
// frame, and the envelope level is constant within a frame.
//
// Cycle-timed (-chips 1), besides the above (which still makes the -smp
// samples): every write to registers 0-13 is logged with the T-state of the
// frame it happens at (psgClock), and at the frame's end the generators run
// through the frame's 71,364 T-states at their own rate, one tick every 16
// T-states (an eighth of the chip's 1,789,772.5 Hz clock), taking each write
// at the first tick at or after it: a tone of period P flips every P ticks
// (clock / (16 x P) Hz), the noise is the chip's 17-bit shift register
// (x^17 + x^14 + 1) shifted every 2 x P ticks, the envelope steps every
// 2 x P ticks (a 16-step ramp of 256 x P clocks) and restarts only on a
// write to register 13.  A channel sounds its level while its tone and
// noise bits (each 1 when turned off in register 7) are both 1; the levels
// are the chip's logarithmic ones, 3 dB a step.  Each change of the summed
// level goes into the output as a band-limited step (a Kaiser-windowed sinc
// of 32 samples at 512 phases, cut off at 20 kHz), so tones above 24 kHz
// leave nothing and none folds back; a high-pass of 7.5 Hz takes off the
// DC.  The output is 16-bit signed mono at 48,000 Hz, 960 samples a frame
// (AYExactSamples: 960 / speed): the frame's 71,364 T-states (1/50.16 s of
// the machine's clock) fill exactly 960 samples, so the output never drifts
// from the frames; paced at 50 frames a second it sounds 0.32% (5.5 cents)
// below the chip's nominal pitch, as the whole machine runs 0.32% slow.
//
// Registers 14 and 15 (the chip's I/O ports: joysticks and bank selection)
// are stored and read back but never looked at here; the machine core gives
// them their meaning.
//
// Ports (decoded by machine/ports): OUT 0x88 latches the register number,
// OUT 0x8C writes it through AYWriteReg, IN 0x90 reads it through AYReadReg.
//
// Smallest use:
//   AYInit(22000, 440, smpbuf);  AYResetChip();
//   AYWriteReg(n, v) whenever the program writes a register;
//   AYUpdate() once per frame, then play or record the AYBufSize bytes of
//   smpbuf (or, with psgExact, the AYExactSamples() samples of exactbuf).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kSmpBufSize = 440;      // samples per frame at normal speed
extern uint8_t smpbuf[kSmpBufSize];   // the frame's sample block (sound out and SMP file)

// ---- Module settings (not part of the chip state) ----------------------
extern int AYSoundRate;   // output rate in samples per second (22000); <= 0: silence
extern int AYBufSize;     // samples per AYUpdate, 0..kSmpBufSize (440, 220 or 110)

// ---- Chip state --------------------------------------------------------
// Channels are indexed 0, 1, 2 for A, B, C.  The counters are unsigned so
// that every sum wraps modulo 2^32 instead of overflowing.
struct AYState {
    uint8_t* SampleBuffer = smpbuf;  // output block, at least AYBufSize bytes (not stored)
    uint8_t Registers[256];          // register file; 8-10 hold 5 bits, 13 holds 4 bits
    int32_t ToneStep[3];             // per-sample tone increment, 0..K (K = 333220 at 22 kHz)
    int32_t EnvelopeStep;            // per-frame envelope increment, 0..K * AYBufSize
    int32_t NoiseStep;               // per-sample noise increment, K/31..K
    int32_t NoiseBit;                // current noise output, 0 or 1
    uint32_t NoiseShifter = 1;       // 32-bit noise shift register, 1 after reset
    uint32_t ToneCounter[3];         // tone phase, 0..65535; bit 15 set = negative half-wave
    uint32_t EnvelopeCounter;        // envelope position, 0..0x1FFFFF; bits 16-20 = step 0..31
    uint32_t NoiseCounter;           // noise phase, reduced to 0..65535 before each sample
    int32_t ChannelLevel[3];         // tone level for the current frame, 0..15 (0: tone off)
    int32_t NoiseLevel;              // noise amplitude for the current frame, 0..22
    int32_t EnvelopeLevel = 15;      // envelope output for the current frame, 0..15
};
extern AYState AYPSG;
extern bool psgExact;     // -chips 1: every register write takes effect at its T-state

// ---- The cycle-timed chip (psgExact) ----------------------------------
constexpr int kExactRate = 48000;        // its samples per second
constexpr int kExactBufSize = 960;       // samples per frame at normal speed
constexpr uint32_t kPSGFrameTStates = 71364;   // the frame its writes are timed in
extern int16_t exactbuf[kExactBufSize];  // the frame's samples, 16-bit signed
int AYExactSamples();                    // samples per AYUpdate: 960 * AYBufSize / 440
// The T-state of the frame a write happens at (the machine's reset sets it
// to the processor's chipTime); none: 0.
extern uint32_t (*psgClock)();
// Its parts that AYResetChip, AYWriteReg, AYUpdate and AYAdvance call.
void AYExactReset();                      // registers 0, generators at rest, no writes waiting
void AYExactWrite(int n, uint8_t value);  // logged at psgClock(); registers 14 and up ignored
void AYExactFrame(bool heard);            // the frame; heard: its samples into exactbuf
AYState* AYPSGptr();  // the whole record (the debugger and the image code)

// The record's stored form (machine images): 328 bytes, every field after
// the registers a 32-bit little-endian word:
//     0 SampleBuffer (written as 0, ignored on reading)   4 Registers[256]
//   260 ToneStep A, B, C   272 EnvelopeStep   276 NoiseStep   280 NoiseBit
//   284 NoiseShifter   288 ToneCounter A, B, C   300 EnvelopeCounter
//   304 NoiseCounter   308 ChannelLevel A, B, C   320 NoiseLevel
//   324 EnvelopeLevel
constexpr int kAYStateSize = 328;
void AYSaveState(uint8_t out[kAYStateSize]);       // SampleBuffer is written as 0
void AYLoadState(const uint8_t in[kAYStateSize]);  // keeps the live SampleBuffer

// ---- Entry points -----------------------------------------------------
int AYInit(int rate, int bufSize, uint8_t* buffer);  // settings only; returns 0
void AYSetBufSize(int bufSize);   // clamped to 0..kSmpBufSize
void AYSetBuffer(uint8_t* buffer);
uint8_t* AYBuffer();
void AYResetChip();               // registers 0-13 and steps 0, noise shifter 1; counters run on
void AYWriteReg(int n, int v);    // register n (0..255) = low 8 bits of v, masked
int AYReadReg(int n);             // the stored byte, 0..255
void AYUpdate();                  // one frame: AYBufSize samples into SampleBuffer
// One frame nobody hears: the chip's state moves on exactly as AYUpdate
// moves it, SampleBuffer is left as it is.
void AYAdvance();

// ---- The PSG in a full machine state (media/state.h) --------------------------
// Its part is the stored record above, 328 bytes: the registers and every
// counter, phase, level and the noise shift register, which decide the
// next samples.  (How many samples a frame has, AYBufSize, is a setting of
// the run, as the sample rate is.)
class StateWriter;
class StateReader;
void savePSGState(StateWriter& w);
const uint8_t* readPSGState(StateReader& r);   // where the record lies in the state
void loadPSGState(const uint8_t* record);
// The cycle-timed chip's own part (format version 2, written with
// psgExact): the registers as its generators have them, their counters,
// output bits, the noise shift register and the envelope's step, the point
// of the tick in the frame, the band-limited steps' sum and the tail they
// leave to the next frame's samples, the high-pass's history and the
// writes that belong to the next frame.  At most kExactPSGStateMost bytes.
constexpr size_t kExactPSGStateMost = 14 + 15 + 4 + 4 + 4 + 1 + 1 + 4 + 8 + 4 + 8 + 32 * 4 + 2 + 8192 * 6;
void saveExactPSGState(StateWriter& w);
void readExactPSGState(StateReader& r);   // into staging, checked
// The part read (read) or, for a state without one, the generators
// at rest on the registers loadPSGState put back.
void loadExactPSGState(bool read);
