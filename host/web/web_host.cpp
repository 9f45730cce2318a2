// host/host.h in a web browser (see host/web/web_host.h): the timers from
// the page's clock, the waits as asynchronous calls into the page, the
// picture and the text console as RGBA pictures for the page's canvas,
// the sound as a queue the page's Web Audio plays, the keys and drops the
// page queued, the gamepads of the Gamepad API.
#include "host/web/web_host.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/cp437.h"
#include "host/grid_console.h"
#include "host/host.h"
#include "host/lamps.h"
#include "host/notice.h"
#include "base/own_font.h"

// ---- The page's half (host/web/page/host.js) ---------------------------------

// Sleeps ms milliseconds, 0: only lets the browser's events run.
EM_ASYNC_JS(void, pageSleep, (double ms), { await Module.sviHost.sleep(ms); });
// Shows width x height RGBA pixels; the frame around them in red, green, blue.
EM_JS(void, pageShow, (const uint8_t* rgba, int width, int height, int frameRgb), {
    Module.sviHost.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, frameRgb);
});
EM_JS(void, pageOverlay, (int which, const char* text), { Module.sviHost.overlay(which, UTF8ToString(text)); });
EM_JS(void, pageTitle, (const char* text), { Module.sviHost.title(UTF8ToString(text)); });
EM_JS(void, pageLamp, (int lit), { Module.sviHost.lamp(lit); });
EM_JS(void, pageFirstFrame, (), { Module.sviHost.firstFrame(); });
EM_JS(int, pageAudioStart, (), { return Module.sviHost.audioStart(); });
EM_JS(void, pageAudioStop, (), { Module.sviHost.audioStop(); });
EM_JS(int, pageAudioRunning, (), { return Module.sviHost.audioRunning(); });
EM_JS(int, pageAudioQueued, (), { return Module.sviHost.audioQueued(); });
// count samples of the stream: unsigned 8-bit, or signed 16-bit in the
// host's (little-endian) order, at rate samples a second.
EM_JS(void, pageAudioQueue, (const uint8_t* samples, int count, int bits, int rate), {
    Module.sviHost.audioQueue(bits == 16 ? HEAP16.subarray(samples >> 1, (samples >> 1) + count)
                                         : HEAPU8.subarray(samples, samples + count), bits, rate);
});
// The bits of the pad on joystick n (1 or 2) and its name into name, or
// -1 when there is none.
EM_JS(int, pagePad, (int n, char* name, int size), {
    const pad = Module.sviHost.pad(n);
    if (!pad) return -1;
    stringToUTF8(pad.name, name, size);
    return pad.bits;
});

namespace {

// ---- Handlers the shell named ------------------------------------------

void (*keyHandler)(int key, bool down);
void (*releaseHandler)();
void (*padHandler)(int n, uint8_t bits);
void (*dropHandler)(const char* path);
void (*tickHandler)();
void (*meterHandler)();

bool quitAsked;

double now() { return emscripten_get_now(); }

// ---- Timers -------------------------------------------------------------------

// A periodic handler, run by whichever host call finds it due: the period
// is exact on average, and a page that was held up (a hidden tab) starts
// afresh instead of firing a burst of calls.
struct Periodic {
    void (**handler)();
    double period = 0;   // ms, 0: stopped
    double due = 0;      // performance.now() at which the next call is due
    void run(double t) {
        if (period <= 0 || !*handler || t < due) return;
        (*handler)();
        due += period;
        if (t > due + 200) due = t + period;
    }
};
Periodic tick{&tickHandler};
Periodic meter{&meterHandler};

void runTimers() {
    const double t = now();
    tick.run(t);
    meter.run(t);
}

// ---- The picture --------------------------------------------------------------

constexpr double kMinRedrawMs = 15;   // about 66 redraws a second at most, as the window

std::vector<uint8_t> lastPixels;      // the last picture presented, as indices
uint8_t lastPalette[256][3];
int pictureW, pictureH, pictureRepeat = 1;
bool pictureWaiting;                  // presented and not drawn yet
double lastRedraw = -1e9;
std::vector<uint32_t> rgba;           // what went to the page
bool displayOpen;                     // between hostOpenDisplay and hostCloseWindow
bool showText;                        // the text console is shown instead of the picture
int frameLeft, frameTop, frameWidth, frameHeight;   // the picture proper
uint8_t frameEntry;
bool framesSeen;

std::string shownOverlay[2];          // speed, notice: what the page shows now
std::string speedText;
bool lampShown;
std::string titleName = "svi", titleNote;
std::string titleShown;

enum Overlay { kSpeedOverlay = 0, kNoticeOverlay = 1 };

void overlay(int which, const std::string& text) {
    if (shownOverlay[which] == text) return;
    shownOverlay[which] = text;
    pageOverlay(which, text.c_str());
}

void updateTitle() {
    std::string title = titleName + titleNote + (capsLampLit() ? "  [CAPS]" : "");
    if (title != titleShown) {
        titleShown = title;
        pageTitle(title.c_str());
    }
    if (lampShown != capsLampLit()) {
        lampShown = capsLampLit();
        pageLamp(lampShown);
    }
}

// The speed and the notice over the picture, the title and the lamp.
void updateOverlays() {
    const char* note = noticeToShow(hostMilliseconds());
    overlay(kNoticeOverlay, note ? note : "");
    overlay(kSpeedOverlay, showText ? "" : speedText);
    updateTitle();
}

uint32_t rgbOf(const uint8_t c[3]) { return static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2]; }

void drawPicture() {
    pictureWaiting = false;
    lastRedraw = now();
    if (lastPixels.empty()) return;
    uint32_t colour[256];
    for (int i = 0; i < 256; ++i)
        colour[i] = 0xFF000000u | lastPalette[i][2] << 16 | lastPalette[i][1] << 8 | lastPalette[i][0];
    const int rows = pictureH * pictureRepeat;
    rgba.resize(static_cast<size_t>(pictureW) * rows);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* from = lastPixels.data() + static_cast<size_t>(y / pictureRepeat) * pictureW;
        uint32_t* to = rgba.data() + static_cast<size_t>(y) * pictureW;
        for (int x = 0; x < pictureW; ++x) to[x] = colour[from[x]];
    }
    pageShow(reinterpret_cast<const uint8_t*>(rgba.data()), pictureW, rows, rgbOf(lastPalette[frameEntry]));
    updateOverlays();
}

void drawWhenDue() {
    if (!pictureWaiting || showText || now() - lastRedraw < kMinRedrawMs) return;
    drawPicture();
}

// ---- The text console ---------------------------------------------------------

// The 16 colours of the PC's text mode (CGA), as red, green, blue.
constexpr uint8_t kPcColors[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
constexpr int kCellW = 8, kCellH = 16;   // a cell: a glyph of svi's own font, its 8 lines doubled

// The glyph of svi's own font (base/own_font.h) for a code page 437 byte:
// the printable ASCII set, the block elements as its block graphics, a
// blank for the rest.
int glyphOf(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch - 0x20;
    switch (ch) {
    case 0xDB: return 0xFF;   // full block: all six blocks
    case 0xDC: return 0xC0 | 0x30 | 0x0C;   // lower half (about: the lower two thirds)
    case 0xDF: return 0xC0 | 0x03;          // upper half (about: the upper third)
    case 0xDD: return 0xC0 | 0x15;          // left half
    case 0xDE: return 0xC0 | 0x2A;          // right half
    default: return 0;
    }
}

class WebConsole final : public GridConsole {
public:
    void push(int key) {
        if (count_ == kQueueSize) return;   // typed far ahead: the key is lost
        queue_[(head_ + count_++) % kQueueSize] = key;
    }
    void draw() {
        constexpr int w = kConsoleCols * kCellW, h = kConsoleRows * kCellH;
        rgba.assign(static_cast<size_t>(w) * h, 0xFF000000u);
        for (int row = 1; row <= kConsoleRows; ++row)
            for (int col = 1; col <= kConsoleCols; ++col) drawCell(col, row, w);
        if (cursorShown_) {
            const uint8_t* c = kPcColors[textColor()];
            const uint32_t fg = 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0];
            for (int y = cursorRow() * kCellH - 2; y < cursorRow() * kCellH; ++y)
                for (int x = (cursorCol() - 1) * kCellW; x < cursorCol() * kCellW; ++x) rgba[y * w + x] = fg;
        }
        pageShow(reinterpret_cast<const uint8_t*>(rgba.data()), w, h, 0);
        updateOverlays();
    }

protected:
    int nextKey() override;
    void dropKeys() override;
    void show(bool waiting) override {
        cursorShown_ = waiting;
        if (showText) draw();
    }

private:
    void drawCell(int col, int row, int stride) {
        const ConsoleCell& cell = this->cell(col, row);
        const uint8_t *f = kPcColors[cell.fg & 15], *b = kPcColors[cell.bg & 15];
        const uint32_t fg = 0xFF000000u | f[2] << 16 | f[1] << 8 | f[0];
        const uint32_t bg = 0xFF000000u | b[2] << 16 | b[1] << 8 | b[0];
        const int code = glyphOf(cell.ch);
        for (int y = 0; y < kCellH; ++y) {
            const uint8_t bits = ownGlyphLine(code, y / 2);
            uint32_t* to = rgba.data() + static_cast<size_t>((row - 1) * kCellH + y) * stride + (col - 1) * kCellW;
            for (int x = 0; x < kCellW; ++x) to[x] = (bits & (0x80 >> x)) ? fg : bg;
        }
    }

    static constexpr int kQueueSize = 64;
    int queue_[kQueueSize] = {};   // keys typed and not read yet, a ring
    int head_ = 0;                 // index of the oldest
    int count_ = 0;                // how many
    bool cursorShown_ = false;     // input is awaited: the cursor is drawn
};

WebConsole webConsole;

// ---- Events ---------------------------------------------------------------------

// What the page handed in, for the next take of the events.
struct Event {
    enum Kind { Key, ReleaseAll, Drop, Paste } kind;
    int key = 0;          // the PC key (Key)
    bool down = false;
    bool repeat = false;
    int consoleKey = 0;   // what the text console reads of it, 0 nothing
    std::string text;     // the path (Drop), the text (Paste)
};
std::vector<Event> events;
bool pasteWanted;
std::string pasteText;

void dispatch(const Event& e) {
    switch (e.kind) {
    case Event::Key:
        // A repeat says nothing new to the machine, and would press again a
        // key that acts once per press; the console takes it as typed again.
        if (!e.repeat && keyHandler) keyHandler(e.key, e.down);
        if (showText && e.down && e.consoleKey) webConsole.push(e.consoleKey);
        break;
    case Event::ReleaseAll:
        if (releaseHandler) releaseHandler();
        break;
    case Event::Drop:
        if (dropHandler) dropHandler(e.text.c_str());
        break;
    case Event::Paste:
        if (showText) break;
        pasteText = e.text;
        pasteWanted = !pasteText.empty();
        break;
    }
}

// ---- Gamepads -------------------------------------------------------------------

bool padsStarted;
uint8_t padBits[kHostPads];
char padNames[kHostPads][48];
double padsPolled = -1e9;

// The pads' bits, at most once a millisecond: unthrottled, frames come
// every few microseconds.  A pad that comes or goes is told.
void pollPads() {
    if (!padsStarted || now() - padsPolled < 1) return;
    padsPolled = now();
    for (int slot = 0; slot < kHostPads; ++slot) {
        char name[sizeof padNames[0]] = "";
        const int got = pagePad(slot + 1, name, sizeof name);
        const uint8_t bits = got < 0 ? 0 : static_cast<uint8_t>(got);
        if (got >= 0 && std::strcmp(name, padNames[slot]) != 0) {
            std::snprintf(padNames[slot], sizeof padNames[slot], "%s", name);
            notice("Gamepad %s is joystick %d", padNames[slot], slot + 1);
        } else if (got < 0 && padNames[slot][0]) {
            notice("Gamepad %s (joystick %d) removed", padNames[slot], slot + 1);
            padNames[slot][0] = 0;
        }
        if (bits == padBits[slot]) continue;
        padBits[slot] = bits;
        if (padHandler) padHandler(slot + 1, bits);
    }
}

// ---- Sound ------------------------------------------------------------------------

bool audioStarted;      // between hostAudioStart and hostAudioStop
int blockSamples;
int streamRate = kAudioRate, streamBits = 8;   // the stream's samples: kAudioRate unsigned 8-bit, or
                                               // kExactAudioRate signed 16-bit (-chips 1)
// The queue's bound and cushion, in proportion to the stream's rate.
int queueBound() { return static_cast<int>(int64_t{kAudioQueueSamples} * streamRate / kAudioRate); }
int cushion() { return static_cast<int>(int64_t{kAudioCushionSamples} * streamRate / kAudioRate); }

// The page's stream plays once the user has pressed a key or clicked, as
// browsers want; until then there is no voice, and nothing waits for it.
bool audioPlaying() { return audioStarted && pageAudioRunning(); }

void queueSilence() {
    static const std::vector<uint8_t> silence8(kAudioCushionSamples, 0x80);
    static const std::vector<int16_t> silence16(size_t(kAudioCushionSamples) * kExactAudioRate / kAudioRate, 0);
    if (streamBits == 16)
        pageAudioQueue(reinterpret_cast<const uint8_t*>(silence16.data()), cushion(), 16, streamRate);
    else
        pageAudioQueue(silence8.data(), cushion(), 8, streamRate);
}

// ---- The waits ---------------------------------------------------------------------

double lastYield;        // when the browser last had its turn
double sliceClock;       // the slices' own clock: each slice is a millisecond of it

// Unthrottled, the machine never waits: the browser gets its turn every
// frame that comes 25 ms after the last turn, so the page stays alive and
// the keys, the picture and the sound go on.
constexpr double kLongestRun = 25;

void sleep(double ms) {
    pageSleep(ms);
    lastYield = now();
}

}  // namespace

// ---- The page's calls (host/web/web_host.h) ----------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE int webKey(const char* code, int down, int repeat, int ch) {
    Event e{Event::Key, 0, false, false, 0, {}};
    e.key = webPcKey(code);
    e.down = down != 0;
    e.repeat = repeat != 0;
    if (std::strcmp(code, "Escape") == 0) e.consoleKey = kKeyEsc;
    else if (std::strcmp(code, "Enter") == 0 || std::strcmp(code, "NumpadEnter") == 0) e.consoleKey = kKeyEnter;
    else if (std::strcmp(code, "Backspace") == 0) e.consoleKey = kKeyBackspace;
    else if (std::strcmp(code, "Tab") == 0) e.consoleKey = '\t';
    else if (int scan = webConsoleScanKey(code)) e.consoleKey = scan;
    else if (ch > 0) e.consoleKey = std::max(0, unicodeToCp437(static_cast<uint32_t>(ch)));
    if (!e.key && !e.consoleKey) return 0;
    events.push_back(e);
    return 1;
}

EMSCRIPTEN_KEEPALIVE void webReleaseKeys() { events.push_back(Event{Event::ReleaseAll, 0, false, false, 0, {}}); }

EMSCRIPTEN_KEEPALIVE void webPaste(const char* text) {
    Event e{Event::Paste, 0, false, false, 0, {}};
    e.text = text ? text : "";
    events.push_back(e);
}

EMSCRIPTEN_KEEPALIVE void webDrop(const char* path) {
    Event e{Event::Drop, 0, false, false, 0, {}};
    e.text = path ? path : "";
    events.push_back(e);
}

EMSCRIPTEN_KEEPALIVE void webQuit() { quitAsked = true; }

}  // extern "C"

// ---- host/host.h --------------------------------------------------------------------

// Emscripten's C library starts with a file-creation mask of 0777, which
// would make every file svi writes unreadable: the usual 022 instead.
bool hostInit() {
    ::umask(022);
    return true;
}

void hostShutdown() {
    hostStopTimers();
    hostStopPads();
    hostAudioStop();
    hostCloseWindow();
}

const char* hostError() { return "the browser has no such service"; }
const char* hostName() { return "a web browser"; }
bool hostShowError(const char*, const char*) { return false; }

void hostSetTimerHandlers(void (*onTick)(), void (*onSecond)()) {
    hostStopTimers();
    tickHandler = onTick;
    meterHandler = onSecond;
}

void hostStartTimers(int syncMs, bool wantFps) {
    hostStopTimers();
    const double t = now();
    if (syncMs > 0 && tickHandler) {
        tick.period = syncMs;
        tick.due = t + syncMs;
    }
    if (wantFps && meterHandler) {
        meter.period = 1000;
        meter.due = t + 1000;
    }
}

void hostStopTimers() { tick.period = meter.period = 0; }

bool hostOpenDisplay(int width, int height) {
    displayOpen = true;
    showText = false;
    if (width != pictureW || height != pictureH) {
        // A new picture is black until the first one comes.
        pictureW = width;
        pictureH = height;
        pictureRepeat = 1;
        lastPixels.assign(static_cast<size_t>(width) * height, 0);
        std::memset(lastPalette, 0, sizeof lastPalette);
    }
    drawPicture();
    return true;
}

void hostCloseDisplay() {
    if (!displayOpen) return;
    showText = true;
    // Only in place of the terminal: a console chosen by the caller stays.
    if (&console() == &terminalConsole()) setConsole(&webConsole);
    webConsole.draw();
}

void hostCloseWindow() {
    if (!displayOpen) return;
    if (&console() == &webConsole) setConsole(nullptr);
    displayOpen = showText = false;
    frameLeft = frameTop = frameWidth = frameHeight = 0;
    frameEntry = 0;
    clearNotice();
    overlay(kSpeedOverlay, "");
    overlay(kNoticeOverlay, "");
}

void hostPresent(const uint8_t* pixels, int width, int height, const uint8_t (*palette)[3], int lineRepeat) {
    if (!displayOpen) return;
    lastPixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    std::memcpy(lastPalette, palette, sizeof lastPalette);
    pictureW = width;
    pictureH = height;
    pictureRepeat = std::max(1, lineRepeat);
    pictureWaiting = true;
    drawWhenDue();
}

void hostPresentAgain() {
    if (!displayOpen) return;
    pictureWaiting = true;
    if (!showText && now() - lastRedraw >= kMinRedrawMs) {
        lastRedraw = now();
        pictureWaiting = false;
        updateOverlays();
    }
}

bool hostPictureDue() { return !displayOpen || showText || now() - lastRedraw >= kMinRedrawMs; }

uint64_t hostMilliseconds() { return static_cast<uint64_t>(now()); }

void hostSetTitle(const char* name) {
    titleName = name;
    updateTitle();
}

void hostSetTitleNote(const char* note) {
    titleNote = note;
    updateTitle();
}

void hostSetPictureFrame(int x, int y, int width, int height, uint8_t entry) {
    frameLeft = x;
    frameTop = y;
    frameWidth = width;
    frameHeight = height;
    frameEntry = entry;
}

void hostShowSpeed(const char* text) { speedText = text ? text : ""; }

void hostSetKeyHandlers(void (*onKey)(int key, bool down), void (*onReleaseAll)()) {
    keyHandler = onKey;
    releaseHandler = onReleaseAll;
}

void hostPumpEvents() {
    runTimers();
    pollPads();
    // The events that came until now; any a handler makes wait for the
    // next pump.
    std::vector<Event> taken;
    taken.swap(events);
    for (const Event& e : taken) dispatch(e);
    drawWhenDue();
}

void hostTakeEvents() {
    if (!framesSeen) {
        framesSeen = true;
        pageFirstFrame();
    }
    hostPumpEvents();
    if (now() - lastYield >= kLongestRun) {
        sleep(0);
        hostPumpEvents();
    }
}

void hostClearKeys() {
    // Key events still waiting were typed before this moment: dropped too.
    events.erase(std::remove_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Key; }),
                 events.end());
    if (releaseHandler) releaseHandler();
}

bool hostQuitRequested() { return quitAsked; }

const char* hostTakePaste() {
    if (!pasteWanted) return nullptr;
    pasteWanted = false;
    return pasteText.c_str();
}

void hostSetPadHandler(void (*onPad)(int n, uint8_t bits)) { padHandler = onPad; }

// The page's Gamepad API needs no mapping file: the browser maps the pads
// it knows to its standard layout.
bool hostStartPads(const char*) {
    padsStarted = true;
    std::memset(padBits, 0, sizeof padBits);
    std::memset(padNames, 0, sizeof padNames);
    return true;
}

void hostStopPads() { padsStarted = false; }

const char* hostPadName(int n) { return (n == 1 || n == 2) && padNames[n - 1][0] ? padNames[n - 1] : nullptr; }

void hostSetDropHandler(void (*onDrop)(const char* path)) { dropHandler = onDrop; }

bool hostAudioProbe() { return pageAudioStart() != 0; }

bool hostAudioStart(int samples, int rate, int bits) {
    if (!pageAudioStart()) return false;
    audioStarted = true;
    streamBits = bits == 16 ? 16 : 8;
    streamRate = rate > 0 ? rate : kAudioRate;
    blockSamples = std::clamp(samples, 1, queueBound() - cushion());
    pageAudioStop();   // an empty queue: the cushion comes with the first block
    return true;
}

void hostAudioStop() {
    if (audioStarted) pageAudioStop();
    audioStarted = false;
}

bool hostAudioActive() { return audioPlaying(); }
int hostAudioQueued() { return audioStarted ? pageAudioQueued() : 0; }
bool hostAudioFree() { return !audioPlaying() || hostAudioQueued() + blockSamples <= queueBound(); }

void hostAudioQueue(const uint8_t* samples, int count) {
    if (!audioPlaying() || count <= 0) return;
    if (hostAudioQueued() == 0) queueSilence();
    if (hostAudioQueued() + count > queueBound()) return;
    pageAudioQueue(samples, count, streamBits, streamRate);
}

// A slice is a millisecond of the slices' own clock, which never runs
// ahead of the page's: the page's timers wait 4 ms at least once they
// follow each other, so a few slices in a row cost one sleep.
void hostWaitSlice() {
    const double t = now();
    sliceClock = std::max(sliceClock + 1, t - 1);
    if (sliceClock > t) sleep(sliceClock - t);
    else if (t - lastYield >= kLongestRun) sleep(0);
    hostPumpEvents();
}

void hostWaitTick() {
    const double t = now();
    if (tick.period > 0 && tickHandler) {
        if (tick.due > t) sleep(std::min(tick.due - t, 25.0));
    } else {
        sleep(1);
    }
    hostPumpEvents();
}

// The text console waits in the page: a key typed, or the run asked to end.
int WebConsole::nextKey() {
    for (;;) {
        hostPumpEvents();
        if (count_) {
            const int key = queue_[head_];
            head_ = (head_ + 1) % kQueueSize;
            --count_;
            return key;
        }
        if (!displayOpen || quitAsked) return -1;
        sleep(10);
    }
}

void WebConsole::dropKeys() {
    hostPumpEvents();
    head_ = count_ = 0;
}
