// PSG and sample recordings.
#include "sound/record.h"

#include <climits>
#include <cstdio>

#include "host/files.h"
#include "sound/ay.h"

uint8_t PSGbuf[kPSGBlockRecords][kPSGRecordSize];
char psgName[kNameSize], smpName[kNameSize];
int PSGframes = -1;

namespace {

// PSGframes starts again from 0 after a flushed block at this frame count
// (a multiple of the block size, far below INT_MAX): the record positions
// stay the same and the counter never overflows.
constexpr int kPSGFramesWrap = kPSGBlockRecords * (INT_MAX / kPSGBlockRecords / 2);

}  // namespace

int createRecordingFile(const char* name) {
    FILE* f = openFile(name, "wb");
    if (!f) return 0;
    return std::fclose(f) == 0 ? 1 : 0;
}

void savePSGbuf(int n) {
    if (n < 0) n = 0;
    if (n > kPSGBlockRecords) n = kPSGBlockRecords;
    appendFile(psgName, PSGbuf, static_cast<size_t>(n) * kPSGRecordSize);
}

void saveSMPbuf() {
    if (!smpName[0] || !AYBuffer()) return;
    appendFile(smpName, AYBuffer(), static_cast<size_t>(AYBufSize));
}

void capturePSGframe() {
    if (!psgName[0] || PSGframes < 0) return;
    ++PSGframes;
    uint8_t* record = PSGbuf[(PSGframes - 1) % kPSGBlockRecords];
    for (int r = 0; r < kPSGRecordSize; ++r) record[r] = static_cast<uint8_t>(AYReadReg(r));
    if (PSGframes % kPSGBlockRecords == 0) {
        savePSGbuf(kPSGBlockRecords);
        if (PSGframes >= kPSGFramesWrap) PSGframes = 0;
    }
}

void startPSGrecording() {
    if (psgName[0] && PSGframes < 0) PSGframes = 0;
}

void stopPSGrecording() {
    if (psgName[0] && PSGframes >= 0) savePSGbuf(PSGframes % kPSGBlockRecords);
    PSGframes = -1;
}
