// The keyboard lamps as the emulated SVI drives them.  Desktop systems do
// not let a program light the real keyboard's lamps, so the window shows
// the SVI's Caps Lock lamp itself.
#pragma once

void setKeyboardLamps(bool caps);   // num lock and scroll lock stay unlit
bool capsLampLit();
