// General Instrument AY-3-8910 programmable sound generator.
#pragma once

#include <cstdint>

constexpr int kSmpBufSize = 440;      // samples per frame at normal speed
extern uint8_t smpbuf[kSmpBufSize];   // the frame's sample block (sound out and SMP file)

int AYInit(int rate, int bufSize, uint8_t* buffer);
void AYResetChip();
void AYWriteReg(int n, int v);
int AYReadReg(int n);
void AYUpdate();
