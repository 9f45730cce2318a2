// The emulation display, independent of the host: the indexed picture the
// host window shows, with its border, and the palette it is shown in.
//
// Display mode 0 is one 320 x 200 page with the 256 x 192 picture at
// columns 32-287, rows 4-195.  Mode 1 is 320 x 240 with two pages: the
// picture goes to rows 24-215 of the hidden page, which is then shown while
// the other page is drawn next.  Around the picture lies a border of colour
// 16 (16 columns left and right; 4 rows above and below in mode 0, 12 in
// mode 1); outside it the page is colour 0.  Entry 16 of the palette
// follows the backdrop colour every frame, so the border changes colour
// without being redrawn.  With the exact chips (-chips 1) the border is
// drawn line by line instead (flipScreenBordered): each row in the colour
// of the line the beam drew there.
//
// The host's part (its initVMode/exitVMode):
//   on entering the emulation display: open a displayWidth() x
//     displayHeight() window, then initDisplay();
//   after every updateVideo() (which ends with flipScreen()): show
//     shownPage(), displayWidth() x displayHeight() bytes, a row every
//     displayWidth() bytes, each byte an index into displayPalette.
// The mode is the `video` setting, read by initDisplay().
#pragma once

#include <cstdint>

constexpr int kDisplayWidth = 320;         // pixels per row in both modes
constexpr int kDisplayPageSize = 320 * 240;       // bytes per page

extern int16_t video;                      // the -video option: display mode 0 or 1 for initDisplay()

extern uint8_t displayPalette[256][3];     // RGB per index: 0-15 the set in use, 16 backdrop, 17-255 black
extern uint8_t displayMem[2 * kDisplayPageSize];  // the two pages, rows of kDisplayWidth indices
extern int16_t displayMode;                // mode in use: 0 (320 x 200) or 1 (320 x 240, two pages)
extern int actPage, actStart;              // page drawn next (0 or 1) and its offset in displayMem
extern int visPage, visStart;              // page shown (0 or 1) and its offset in displayMem

void setColor(int index, const uint8_t* rgb);   // one palette entry from red, green, blue
void initDisplay();    // palette 0-15, pages cleared with the border drawn, pages chosen
void setActivePage(int n);    // the page drawn next
void setVisiblePage(int n);   // the page shown
void flipScreen();     // puts vscr on the display: copied in place (mode 0) or by modeXflip (mode 1)
void modeXflip();      // mode 1: vscr into the hidden page, then show it and draw the other next
// Rows of border above and below the picture a line-by-line border gives:
// as many as the taller page shows (mode 1).
constexpr int kBorderLinesAround = 12;
// flipScreen with the border drawn row by row: colours[kBorderLinesAround
// + y] for picture row y (-12 to 203; the page shows -4 to 195 in mode 0),
// the left and right parts of the rows beside the picture included.
void flipScreenBordered(const uint8_t* colours);

const uint8_t* shownPage();   // the page to show now
int displayWidth();           // 320
int displayHeight();          // 200 or 240
int displayPictureLeft();     // the picture's first column in a page: 32
int displayPictureTop();      // its first row: 4 (mode 0) or 24 (mode 1)
