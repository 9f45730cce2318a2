// Fuzzes the .DSK loader with any file, and the drives and the FD1793 with
// any image contents and any Write Track stream.
//
// The input is offered as a file's bytes first (almost every size is
// refused); then it is repeated to fill an image of either size, whose
// tracks the chip reads by address, by track and by sector, and finally it
// is written as a Write Track stream onto a track chosen by its first bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/harness.h"
#include "machine/fd1793.h"
#include "media/disk.h"

namespace {

// Runs the command, serving DRQ like a fast CPU, for at most two turns.
void run(uint8_t command, const uint8_t* stream, size_t size) {
    fdcWrite(0, command);
    size_t n = 0;
    for (int64_t t = 0; t < 2 * kFdcRevolution && !fdcIntrq(); t += 16) {
        fdcAdvance(16);
        if (!fdcDrq()) continue;
        if (stream) fdcWrite(3, size ? stream[n++ % size] : 0);
        else fdcRead(3);
    }
    fdcWrite(0, 0xD0);
    fdcRead(0);
}

}  // namespace

// Images come from the input's bytes, not from files: nothing to set up.
void fuzz::setUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loadDisk(0, "FUZZ.DSK", data, size);
    diskDrive[0].changed = false;
    ejectDisk(0);
    if (size < 4) return 0;

    const size_t imageSize = data[0] & 1 ? kDiskSizeDS : kDiskSizeSS;
    std::vector<uint8_t> image(imageSize);
    for (size_t i = 0; i < imageSize; ++i) image[i] = data[i % size];
    loadDisk(0, "FUZZ.DSK", image.data(), image.size());
    diskSidesAlternate = data[0] & 2;

    fdcReset();
    fdcWrite(0, 0xD0);
    fdcSetDrives(1, 1);
    fdcSetDensity(data[1] & 1, data[1] >> 1 & 1);
    diskDrive[0].cylinder = data[2] % kDiskCylinders;
    fdcWrite(1, static_cast<uint8_t>(diskDrive[0].cylinder));
    fdcWrite(2, data[3]);
    run(0xC0, nullptr, 0);  // Read Address
    run(0xE0, nullptr, 0);  // Read Track
    run(0x90, nullptr, 0);  // Read Sector, multiple
    run(0xF0, data + 4, size - 4);  // Write Track

    diskDrive[0].changed = false;  // nothing goes back to a file
    ejectDisk(0);
    return 0;
}
