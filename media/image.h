// Machine images (.IMG): RAM banks, video RAM and VDP state, the PSG
// record, the keyboard matrix and the CPU registers, 180675 bytes.
#pragma once

void saveImage(const char* fileName);
int loadImage(const char* fileName);  // 1 read completely, 0 otherwise
