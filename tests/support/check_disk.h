// The project's check disk (roms/disks/disk_check.asm): its track 0 holds
// the check program, and the other tracks bytes that differ from sector
// to sector, as the disk tests and the state tests use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/run_svi.h"

inline std::string checkDisk(size_t size = 18 * 128 + 39 * 17 * 256) {
    std::string disk = readFile(std::string(SVI_ROM_DIR) + "/disk_check.trk0");
    uint32_t x = 12345;
    while (disk.size() < size) {
        x = x * 1103515245u + 12345u;
        disk += static_cast<char>(x >> 16);
    }
    disk.resize(size);
    return disk;
}
