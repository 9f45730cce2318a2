// PSG (.PSG, 14 register bytes per frame) and sample (.SMP) recordings.
#pragma once

int createRecordingFile(const char* name);  // create or truncate: 1 ok, 0 failed
void savePSGbuf(int n);                     // append records 0..n-1 of PSGbuf
void saveSMPbuf();                          // append the frame's samples
void capturePSGframe();                     // the frame's 14 registers, when recording
