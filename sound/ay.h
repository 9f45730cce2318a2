// General Instrument AY-3-8910 programmable sound generator.
//
// Emulates the register file (256 bytes: the chip's 16 registers and 240
// more that are only stored), three square-wave tone channels, a 32-bit
// noise shift register, the envelope generator with its sixteen shapes, and
// a mixer that turns one video frame (1/50 s of machine time) into a block
// of unsigned 8-bit mono samples (silence = 128).  Everything is integer
// arithmetic; levels are linear in the 4-bit register values.
//
// Leaves out: the chip's logarithmic volume curve, output filtering and any
// timing inside a frame: register writes take effect at the next frame, and
// the envelope level is constant within a frame.  Registers 14 and 15 (the
// chip's I/O ports: joysticks and bank selection) are stored and read back
// but never looked at here; the machine core gives them their meaning.
//
// Ports (decoded by machine/ports): OUT 0x88 latches the register number,
// OUT 0x8C writes it through AYWriteReg, IN 0x90 reads it through AYReadReg.
//
// Smallest use:
//   AYInit(22000, 440, smpbuf);  AYResetChip();
//   AYWriteReg(n, v) whenever the program writes a register;
//   AYUpdate() once per frame, then play or record the AYBufSize bytes of
//   smpbuf.
#pragma once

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
