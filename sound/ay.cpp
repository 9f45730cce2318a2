// Minimal register file of the sound generator; the synthesis is completed
// in this folder.
#include "sound/ay.h"

#include <cstring>

uint8_t smpbuf[kSmpBufSize];
static uint8_t registers[256];
static uint8_t* sampleBuffer = smpbuf;
static int bufSize = kSmpBufSize;

int AYInit(int, int size, uint8_t* buffer) {
    bufSize = size;
    sampleBuffer = buffer;
    return 0;
}
void AYResetChip() {
    std::memset(registers, 0, 14);
    std::memset(sampleBuffer, 0, bufSize);
}
void AYWriteReg(int n, int v) { registers[n & 0xFF] = static_cast<uint8_t>(v); }
int AYReadReg(int n) { return registers[n & 0xFF]; }
void AYUpdate() { std::memset(sampleBuffer, 128, bufSize); }
