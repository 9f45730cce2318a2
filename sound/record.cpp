// PSG and sample recordings.
#include "sound/record.h"

#include <climits>
#include <cstdio>

#include "host/files.h"
#include "host/notice.h"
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

// An empty file in place of the old one, through the same checks as a save.
int createRecordingFile(const char* name) { return writeFileAtomic(name, "", 0) ? 1 : 0; }

void savePSGbuf(int n) {
    if (n < 0) n = 0;
    if (n > kPSGBlockRecords) n = kPSGBlockRecords;
    if (appendFile(psgName, PSGbuf, static_cast<size_t>(n) * kPSGRecordSize, true)) return;
    notice("Cannot write the PSG recording %s: %s; recording stopped", psgName, fileError());
    PSGframes = -1;
}

void saveSMPbuf() {
    if (!smpName[0] || !AYBuffer()) return;
    if (appendFile(smpName, AYBuffer(), static_cast<size_t>(AYBufSize))) return;
    notice("Cannot write the SMP recording %s: %s; recording stopped", smpName, fileError());
    smpName[0] = 0;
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

int startPSGrecording() {
    if (!psgName[0]) return -1;
    if (PSGframes >= 0) return 1;
    long cut = startAppending(psgName, kPSGRecordSize);
    if (cut < 0) {
        notice("Cannot start the PSG recording %s: %s", psgName, fileError());
        return 0;
    }
    if (cut > 0)
        notice("%s ended in a partial record (%ld bytes), which was cut off; recording PSG to it", psgName, cut);
    else
        notice("Recording PSG to %s", psgName);
    PSGframes = 0;
    return 1;
}

void stopPSGrecording() {
    if (psgName[0] && PSGframes >= 0) {
        savePSGbuf(PSGframes % kPSGBlockRecords);
        if (PSGframes >= 0) notice("PSG recording stopped after %d frames", PSGframes);
    }
    PSGframes = -1;
}
