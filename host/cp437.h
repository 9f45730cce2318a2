// Code page 437: the PC's text-mode characters, one byte each.
#pragma once

#include <cstdint>

uint16_t cp437ToUnicode(uint8_t ch);   // the character a byte shows
// The byte for a typed character: ASCII as it is, other characters of the
// code page's upper half by their byte; -1 for any other.
int unicodeToCp437(uint32_t cp);
