// Pictures of the 80-column card drawn per host second: renderCol80() for
// 80 x 24 cells of varied codes (640 x 192) and for the largest picture it
// draws (128 cells by 512 lines).  The card's monitor shows 50 fields per
// second.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "bench/rate.h"
#include "video/col80.h"

namespace {

void prepare(std::initializer_list<std::pair<int, uint8_t>> registers) {
    resetCol80();
    for (auto [reg, v] : registers) {
        col80Out(0x50, static_cast<uint8_t>(reg));
        col80Out(0x51, v);
    }
    uint32_t seed = 12345;
    for (uint8_t& b : col80RAM) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<uint8_t>(seed >> 16);
    }
}

}  // namespace

int main() {
    std::printf("col80_render: renderCol80, pictures per host second\n");
    const struct {
        const char* name;
        std::initializer_list<std::pair<int, uint8_t>> registers;
    } kLayouts[] = {
        {"CP/M 80 x 24 of 8 lines", {{1, 80}, {6, 24}, {9, 7}, {10, 0}, {11, 7}, {15, 100}}},
        {"128 x 16 of 32 lines", {{1, 128}, {6, 16}, {9, 31}, {10, 0}, {11, 31}, {15, 100}}},
    };
    for (const auto& layout : kLayouts) {
        prepare(layout.registers);
        renderCol80();
        double pps = callsPerSecond(renderCol80, 200);
        std::printf("  %-26s %4d x %3d %9.0f pictures/s  %7.1f x real time (50 fields/s)\n", layout.name,
                    col80Width, col80Height, pps, pps / 50);
    }
    return 0;
}
