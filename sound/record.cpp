// PSG and sample recordings.
#include "sound/record.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/le_bytes.h"
#include "host/files.h"
#include "host/notice.h"
#include "sound/ay.h"

uint8_t PSGbuf[kPSGBlockRecords][kPSGRecordSize];
char psgName[kNameSize], smpName[kNameSize], wavName[kNameSize];
int PSGframes = -1;

namespace {

// PSGframes starts again from 0 after a flushed block at this frame count
// (a multiple of the block size, far below INT_MAX): the record positions
// stay the same and the counter never overflows.
constexpr int kPSGFramesWrap = kPSGBlockRecords * (INT_MAX / kPSGBlockRecords / 2);

uint32_t WAVsamples;   // samples in the WAV file, as its header counts them once written

// The recording's kind: the frame-timed chip's 22000 Hz unsigned 8-bit
// samples, or the cycle-timed chip's (-chips 1) 48,000 Hz signed 16-bit
// ones, little-endian.
uint32_t WAVrate() { return psgExact ? kExactRate : 22000; }
uint32_t WAVbytes() { return psgExact ? 2 : 1; }   // per sample

// The RIFF/WAVE header of a file of n samples: the RIFF chunk (the size
// of what follows its size field), the 16-byte PCM format chunk, and the
// data chunk with its size.  The data chunk is the file's last, so an odd
// sample count needs no pad byte after it.
void WAVheader(uint8_t (&h)[kWAVHeaderSize], uint32_t n) {
    std::memcpy(h, "RIFF\0\0\0\0WAVEfmt ", 16);
    putLE32(h + 4, 36 + n * WAVbytes());
    putLE32(h + 16, 16);          // format chunk size
    putLE16(h + 20, 1);           // PCM
    putLE16(h + 22, 1);           // channels
    putLE32(h + 24, WAVrate());   // samples per second
    putLE32(h + 28, WAVrate() * WAVbytes());   // bytes per second
    putLE16(h + 32, static_cast<uint16_t>(WAVbytes()));   // bytes per sample frame
    putLE16(h + 34, static_cast<uint16_t>(8 * WAVbytes()));   // bits per sample: 8 unsigned (silence 128) or 16 signed
    std::memcpy(h + 36, "data", 4);
    putLE32(h + 40, n * WAVbytes());
}

// A header of svi's kind: everything but the two sizes as WAVheader makes it.
bool isOurWAVheader(const uint8_t (&h)[kWAVHeaderSize]) {
    uint8_t ours[kWAVHeaderSize];
    WAVheader(ours, 0);
    return std::memcmp(h, ours, 4) == 0 && std::memcmp(h + 8, ours + 8, 32) == 0;
}

void stopWAV(const char* why) {
    notice("Cannot write the WAV recording %s: %s; recording stopped", wavName, why);
    wavName[0] = 0;
}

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

int createWAVfile() {
    uint8_t header[kWAVHeaderSize];
    WAVheader(header, 0);
    if (!writeFileAtomic(wavName, header, sizeof header)) return 0;
    WAVsamples = 0;
    return 1;
}

namespace {

char wavWhy[kNameSize + 128];   // why the last start or continuation was refused

void refuseWAV(const char* format, ...) __attribute__((format(printf, 1, 2)));
void refuseWAV(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(wavWhy, sizeof wavWhy, format, args);
    va_end(args);
}

constexpr long kNewWAV = -1;     // samplesHeld: no file, or an empty one
constexpr long kOtherFile = -2;  // samplesHeld: a file no recording may touch

// What the file wavName names holds, before a recording goes to it: the
// bytes after the header of a WAV file of svi's kind, kNewWAV, or
// kOtherFile (wavWhy says why, naming the file).
long samplesHeld() {
    FILE* f = openRegularFile(wavName);
    if (!f && errno == ENOENT) return kNewWAV;   // no file yet (through a link, too)
    if (!f) {
        refuseWAV("Cannot read the WAV recording %s: %s; it is left as it is", wavName, fileError());
        return kOtherFile;
    }
    uint8_t header[kWAVHeaderSize];
    size_t got = std::fread(header, 1, sizeof header, f);
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    int error = errno;
    std::fclose(f);
    if (size < 0) {
        refuseWAV("Cannot read the WAV recording %s: %s; it is left as it is", wavName, std::strerror(error));
        return kOtherFile;
    }
    if (size == 0) return kNewWAV;
    if (got != sizeof header || !isOurWAVheader(header)) {
        refuseWAV(psgExact ? "%s is not a WAV recording of 48000 Hz 16-bit mono samples; it is left as it is"
                           : "%s is not a WAV recording of 22000 Hz 8-bit mono samples; it is left as it is",
                  wavName);
        return kOtherFile;
    }
    return (size - kWAVHeaderSize) / static_cast<long>(WAVbytes());
}

int createWAVtelling() {
    if (createWAVfile()) return 1;
    notice("Cannot create the WAV recording %s: %s", wavName, fileError());
    return 0;
}

}  // namespace

int startWAVfile() {
    if (!canSaveTo(wavName)) {
        refuseWAV("%s: %s", wavName, fileError());
        return 0;
    }
    if (samplesHeld() == kOtherFile) return 0;
    if (createWAVfile()) return 1;
    refuseWAV("%s: %s", wavName, fileError());
    return 0;
}

const char* wavRefusal() { return wavWhy; }

int continueWAVfile() {
    if (!canSaveTo(wavName)) {
        notice("Cannot write the WAV recording %s: %s", wavName, fileError());
        return 0;
    }
    long held = samplesHeld();
    if (held == kNewWAV) return createWAVtelling();
    if (held == kOtherFile) {
        notice("%s", wavWhy);
        return 0;
    }
    if (held > static_cast<long>(kWAVMaxSamples / WAVbytes())) {
        notice("%s is as long as a WAV file can be; it is left as it is", wavName);
        return 0;
    }
    WAVsamples = static_cast<uint32_t>(held);
    return 1;
}

void saveWAVbuf() {
    if (!wavName[0] || !AYBuffer()) return;
    const uint32_t n = static_cast<uint32_t>(psgExact ? AYExactSamples() : AYBufSize);
    if (n > kWAVMaxSamples / WAVbytes() - WAVsamples) return stopWAV("it is as long as a WAV file can be");
    uint8_t header[kWAVHeaderSize];
    WAVheader(header, WAVsamples + n);
    static uint8_t bytes[2 * kExactBufSize];
    const uint8_t* samples = AYBuffer();
    if (psgExact) {
        for (uint32_t i = 0; i < n; ++i) putLE16(bytes + 2 * i, static_cast<uint16_t>(exactbuf[i]));
        samples = bytes;
    }
    if (!appendFileUpdatingHeader(wavName, samples, n * WAVbytes(), header, sizeof header)) return stopWAV(fileError());
    WAVsamples += n;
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
