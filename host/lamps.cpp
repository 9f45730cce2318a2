/*
 * Holds the last Caps Lock state set, unlit until then.
 */
#include "host/lamps.h"

static bool capsLamp;

void setKeyboardLamps(bool caps) { capsLamp = caps; }
bool capsLampLit() { return capsLamp; }
