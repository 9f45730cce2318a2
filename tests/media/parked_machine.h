// A machine state for image tests: parked in main RAM with interrupts off,
// showing a text screen in white on dark blue with one solid cell in the
// top-left corner (screenshot pixels x 8-13, y 0-7).
#pragma once

void parkedTextScreen();
