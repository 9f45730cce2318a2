// Command-line options and the validation of the settings.
#pragma once

void parseArg(int argc, char** argv);   // entry 0 is skipped; errors end the program
void adjustParameters();                // ranges, joystick flags, palette, file names
const char* fixFileName(const char* name, const char* ext);  // static buffer, upper-cased
int readHex(char* text);                // 0 for invalid text; upper-cases in place
void extraRAM(const char* text);        // bank list of -ram64 into ram64
