// The SV-806 card: port decode, video RAM, the blink counter and the picture.
#include "video/col80.h"

#include <algorithm>
#include <cstring>

#include "base/state_io.h"
#include "video/crtc6845.h"
#include "video/font80.h"
#include "video/pixels.h"
#include "video/screenshot.h"

// Port writes only update the CRTC or the latch; the picture changes when renderCol80 rebuilds it
// from the registers, the video RAM and the field count. Saved states carry those inputs but not
// col80Screen.
uint8_t col80RAM[kCol80RAMSize];
uint8_t col80Latch;
uint32_t col80Fields;

uint8_t col80Screen[kCol80MaxWidth * kCol80MaxHeight];
int col80Width = kCol80BlankWidth;
int col80Height = kCol80BlankHeight;

namespace {

constexpr uint8_t kLatchPorts = 0x08;   // A3 set: 0x58-0x5F, the window latch
constexpr uint8_t kDataPort = 0x01;     // A0 set: the CRTC's data register
constexpr uint16_t kAddressMask = 0x3FFF;   // the CRTC's memory address is 14 bits
constexpr int kCellWidth = 8;

void blankPicture() {
    col80Width = kCol80BlankWidth;
    col80Height = kCol80BlankHeight;
    std::memset(col80Screen, kCol80Dark, col80Width * col80Height);
}

// One scan line of a character row: columns cells from address ma on.
void drawLine(uint8_t* dst, uint16_t ma, int columns, int line, bool cursorLine) {
    const uint16_t cursor = crtcCursor();
    for (int c = 0; c < columns; ++c, dst += kCellWidth) {
        // The address wraps at 14 bits, while the RAM lookup keeps 11. The cursor is compared
        // before that second cut: with the cursor at 0x0005, the cell at 0x0805 shows the same
        // character but no cursor.
        uint16_t addr = (ma + c) & kAddressMask;
        uint8_t pattern = font80Line(col80RAM[addr & (kCol80RAMSize - 1)], line);
        if (cursorLine && addr == cursor) pattern ^= 0xFF;
        put8(dst, pattern, kCol80Lit, kCol80Dark);
    }
}

// The cursor's mode and the blink phase allow it in this field.
bool cursorShown() {
    switch (crtcCursorMode()) {
        case CursorMode::Steady: return true;
        case CursorMode::Off: return false;
        // Bit 3 of the count gives 8 fields on (0-7), then 8 off (8-15); Blink32 uses bit 4 for 16
        // and 16.
        case CursorMode::Blink16: return (col80Fields & 8) == 0;
        case CursorMode::Blink32: return (col80Fields & 16) == 0;
    }
    return false;
}

}  // namespace

void resetCol80() {
    resetCRTC();
    std::memset(col80RAM, 0, sizeof col80RAM);
    col80Latch = 0;
    col80Fields = 0;
    blankPicture();
}

void col80Out(uint8_t port, uint8_t v) {
    // A3 is tested first, so 0x59 reaches the latch although its A0 is set.
    if (port & kLatchPorts)
        col80Latch = v & 1;
    else if (port & kDataPort)
        crtcWrite(v);
    else
        crtcSelect(v);
}

int col80In(uint8_t port) {
    if (!(port & kLatchPorts) && (port & kDataPort)) return crtcRead();
    return 0xFF;
}

void col80FieldEnd() { ++col80Fields; }

void renderCol80() {
    const int columns = std::min(crtcColumns(), kCol80MaxWidth / kCellWidth);
    const int lines = crtcScanLines();
    // Leaving here keeps both picture dimensions above zero below.
    if (columns == 0 || crtcRows() == 0) return blankPicture();
    col80Width = columns * kCellWidth;
    col80Height = std::min(crtcRows() * lines, kCol80MaxHeight);
    const bool cursor = cursorShown();
    const int first = crtcCursorFirst(), last = crtcCursorLast();
    for (int y = 0; y < col80Height; ++y) {
        int row = y / lines, line = y % lines;
        // Rows step by the uncut column count: with R1 at 200 only 128 cells are drawn, yet row 1
        // still starts 200 addresses after row 0.
        uint16_t ma = static_cast<uint16_t>(crtcStart() + row * crtcColumns());
        drawLine(col80Screen + y * col80Width, ma, columns, line, cursor && line >= first && line <= last);
    }
}

int snapCol80(const char* name) {
    renderCol80();
    return createBMP(name, col80Width, col80Height, col80Screen);
}

// The field order here must match readCol80State.
void saveCol80State(StateWriter& w) {
    w.bytes(col80RAM, sizeof col80RAM);
    w.u8(col80Latch);
    w.u32(col80Fields);
    saveCRTCState(w);
}

void readCol80State(StateReader& r, Col80State& s) {
    // This is a pointer into the state data, not a copy, so that data must outlive the call to
    // loadCol80State.
    s.ram = r.bytes(sizeof col80RAM);
    s.latch = r.flag("the window latch");
    s.fields = r.u32();
    readCRTCState(r, s.crtc);
}

// The picture stays as it was until the next renderCol80.
void loadCol80State(const Col80State& s) {
    std::memcpy(col80RAM, s.ram, sizeof col80RAM);
    col80Latch = s.latch;
    col80Fields = s.fields;
    loadCRTCState(s.crtc);
}
