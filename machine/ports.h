// The SVI's I/O port map.
//
// Every Z80 IN and OUT ends here: VDP 0x80/0x81 (write) and 0x84/0x85 (read),
// PSG 0x88 (latch), 0x8C (data write), 0x90 (data read), the parallel port
// 0x96 (keyboard row select), 0x98 (joystick fire, tape), 0x99 (keyboard row),
// 0x9A (row select read back).  Undecoded ports read 0xFF.
#pragma once

#include <cstdint>

extern uint8_t PSGreg;  // PSG register number latched by port 0x88 (whole byte)
extern uint8_t IOreg;   // selected keyboard row (0-15), 8 after most reads

void doOut(uint8_t port, uint8_t value);
int doIn(uint8_t port);  // low byte is the value read
