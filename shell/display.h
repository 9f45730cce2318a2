// The two display modes: the emulation display (picture, keyboard handler,
// audio stream) and the text console (start-up report, menu, monitor).
#pragma once

#include <cstdint>

void setEmuMode(int16_t on);
