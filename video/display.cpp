// The display pages and their palette.
#include "video/display.h"

#include <cstring>

#include "video/palette.h"
#include "video/vscr.h"

uint8_t displayPalette[256][3];
uint8_t displayMem[2 * kDisplayPageSize];
int16_t displayMode;
int actPage, actStart;
int visPage, visStart;

int16_t video;
namespace {

constexpr int kLeft = 32;                  // first picture column
constexpr int kBorderWidth = 16;

int pageHeight() { return displayMode ? 240 : 200; }
// Centres the 192 picture rows: (200 - 192) / 2 = 4 in mode 0, (240 - 192) / 2 = 24 in mode 1.
int pictureTop() { return displayMode ? 24 : 4; }
int borderHeight() { return displayMode ? 12 : 4; }

// Clears page n to colour 0 and draws the border and the picture area in
// colour 16.
void preparePage(int n) {
    uint8_t* page = displayMem + n * kDisplayPageSize;
    std::memset(page, 0, kDisplayPageSize);
    // Mode 0 fills rows 0-199, the whole height; mode 1 fills rows 12-227.
    int top = pictureTop() - borderHeight();
    int rows = kScreenHeight + 2 * borderHeight();
    for (int y = top; y < top + rows; ++y)
        std::memset(page + y * kDisplayWidth + kLeft - kBorderWidth, kBackdrop, kScreenWidth + 2 * kBorderWidth);
}

bool lined[2];   // the page's border was last drawn line by line

// The border of the page at `start`, row by row: `colours` holds one index
// for each of the kBorderLinesAround rows above the picture, its 192 rows
// and the kBorderLinesAround rows below; none: all colour 16.
void paintBorder(int start, const uint8_t* colours) {
    uint8_t* page = displayMem + start;
    const int top = pictureTop(), height = borderHeight();
    auto colour = [colours](int y) { return colours ? colours[kBorderLinesAround + y] : kBackdrop; };
    for (int y = -height; y < kScreenHeight + height; ++y) {
        uint8_t* line = page + (top + y) * kDisplayWidth + kLeft - kBorderWidth;
        if (y < 0 || y >= kScreenHeight) {
            std::memset(line, colour(y), kScreenWidth + 2 * kBorderWidth);
        } else {
            std::memset(line, colour(y), kBorderWidth);
            std::memset(line + kBorderWidth + kScreenWidth, colour(y), kBorderWidth);
        }
    }
}

void copyPicture(int start) {
    uint8_t* dst = displayMem + start + pictureTop() * kDisplayWidth + kLeft;
    // Picture rows are 256 bytes and page rows 320, so each is copied separately and the border
    // beside it survives.
    for (int y = 0; y < kScreenHeight; ++y)
        std::memcpy(dst + y * kDisplayWidth, vscr + y * kScreenWidth, kScreenWidth);
}

}  // namespace

void setColor(int index, const uint8_t* rgb) { std::memcpy(displayPalette[index & 0xFF], rgb, 3); }

void initDisplay() {
    displayMode = video == 1 ? 1 : 0;
    for (int c = 0; c < 16; ++c) setColor(c, paletteColor(c));
    preparePage(0);
    lined[0] = lined[1] = false;
    if (displayMode) {
        preparePage(1);
        setActivePage(1);
    } else {
        setActivePage(0);
    }
    setVisiblePage(0);
}

void setActivePage(int n) {
    actPage = n & 1;
    actStart = actPage * kDisplayPageSize;
}

void setVisiblePage(int n) {
    visPage = n & 1;
    visStart = visPage * kDisplayPageSize;
}

void flipScreen() {
    if (lined[actPage]) {
        paintBorder(actStart, nullptr);
        lined[actPage] = false;
    }
    if (displayMode) modeXflip();
    else copyPicture(actStart);
}

void flipScreenBordered(const uint8_t* colours) {
    paintBorder(actStart, colours);
    lined[actPage] = true;
    if (displayMode) modeXflip();
    else copyPicture(actStart);
}

void modeXflip() {
    copyPicture(actStart);
    // Saved because setActivePage overwrites actPage: with page 1 drawn and 0 shown, this ends
    // with 1 shown and 0 drawn next.
    int drawn = actPage;
    setActivePage(visPage);
    setVisiblePage(drawn);
}

const uint8_t* shownPage() { return displayMem + visStart; }
int displayWidth() { return kDisplayWidth; }
int displayHeight() { return pageHeight(); }
int displayPictureLeft() { return kLeft; }
int displayPictureTop() { return pictureTop(); }
