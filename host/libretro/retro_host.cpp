#include "host/libretro/retro_host.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/host.h"
#include "host/notice.h"

namespace {

retro_environment_t environment;
retro_input_poll_t pollInput;
retro_input_state_t inputState;
retro_log_printf_t logLine;   // the frontend's log, or nullptr: standard error

// ---- The console: whole lines to the frontend's log ---------------------

// What the shell prints (the start-up report, the closing one, why a file
// was refused) goes to the log line by line.  Nothing is ever read: there
// is no menu or monitor inside a frontend, so a key asked for is ESC.
class LogConsole : public Console {
public:
    void clear() override {}
    void gotoxy(int, int) override {}
    void setColors(int, int) override {}
    void write(const char* text) override {
        written += text;
        if (written.size() > kKept) written.erase(0, written.size() - kKept / 2);
        for (; *text; ++text) {
            if (*text != '\n') {
                line += *text;
                continue;
            }
            put();
        }
    }
    void flush() override {
        if (!line.empty()) put();
    }
    int getKey() override { return kKeyEsc; }
    bool readLine(char*, int) override { return false; }
    void discardKeys() override {}
    bool inputEnded() const override { return true; }

    std::string written;
    static constexpr size_t kKept = 16384;

private:
    void put() {
        if (logLine) logLine(RETRO_LOG_INFO, "%s\n", line.c_str());
        else std::fprintf(stderr, "%s\n", line.c_str());
        line.clear();
    }
    std::string line;
};
LogConsole logConsole;

// ---- Handlers the shell named ------------------------------------------

void (*keyHandler)(int key, bool down);
void (*releaseHandler)();
void (*padHandler)(int n, uint8_t bits);
void (*tickHandler)();

bool videoWanted = true, audioWanted = true;
bool held[0x200];         // PC keys held, by their code with the E0 bit
uint8_t padBits[kHostPads];

// ---- The picture ---------------------------------------------------------

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;   // the picture proper in what hostPresent gets
};
Frame pictureFrame;
std::vector<uint32_t> picture(256 * 192, 0);
int pictureWidth = 256, pictureHeight = 192;
bool pictureFresh = true;   // the black one is new too
unsigned noticesTold;   // noticesGiven() when the last one went to the frontend

// A notice given since the last picture goes to the frontend's messages,
// for about as long as the window shows one.
void tellNotice() {
    if (noticesGiven() == noticesTold) return;
    noticesTold = noticesGiven();
    const char* text = lastNotice();
    if (!environment || !text[0]) return;
    retro_message message = {text, kNoticeMs / 20};
    environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
}

// ---- The sound -------------------------------------------------------------

constexpr size_t kMostFrames = 4 * 2048;   // stereo frames kept between two takes
std::vector<int16_t> samples;
int streamBits = 8;
std::vector<int16_t> taken;

uint8_t padOf(int port) {
    if (!inputState) return 0;
    auto on = [port](unsigned id) { return inputState(static_cast<unsigned>(port), RETRO_DEVICE_JOYPAD, 0, id) != 0; };
    return static_cast<uint8_t>((on(RETRO_DEVICE_ID_JOYPAD_UP) ? kPadUp : 0) |
                                (on(RETRO_DEVICE_ID_JOYPAD_DOWN) ? kPadDown : 0) |
                                (on(RETRO_DEVICE_ID_JOYPAD_LEFT) ? kPadLeft : 0) |
                                (on(RETRO_DEVICE_ID_JOYPAD_RIGHT) ? kPadRight : 0) |
                                (on(RETRO_DEVICE_ID_JOYPAD_B) || on(RETRO_DEVICE_ID_JOYPAD_A) ? kPadFire : 0));
}

}  // namespace

// ---- The frontend's side ----------------------------------------------------

void retroHostSetFrontend(retro_environment_t env) {
    environment = env;
    retro_log_callback log = {};
    logLine = env && env(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
}

void retroHostSetInput(retro_input_poll_t poll, retro_input_state_t state) {
    pollInput = poll;
    inputState = state;
}

void retroHostSetOutputs(bool video, bool audio) {
    videoWanted = video;
    audioWanted = audio;
}

void retroHostKey(bool down, unsigned keycode) {
    const int key = retroPcKey(keycode);
    if (!key || held[key] == down) return;
    held[key] = down;
    if (keyHandler) keyHandler(key, down);
}

const std::string& retroHostConsoleText() { return logConsole.written; }
void retroHostClearConsoleText() { logConsole.written.clear(); }

RetroPicture retroHostPicture() { return {picture.data(), pictureWidth, pictureHeight, pictureFresh}; }
void retroHostPictureShown() { pictureFresh = false; }

const int16_t* retroHostTakeSamples(size_t& frames) {
    taken.swap(samples);
    samples.clear();
    frames = taken.size() / 2;
    return taken.data();
}

// ---- host/host.h --------------------------------------------------------------

bool hostInit() {
    setConsole(&logConsole);
    return true;
}

void hostShutdown() {
    logConsole.flush();
    setConsole(nullptr);
}

const char* hostError() { return "no such service inside a libretro frontend"; }
const char* hostName() { return "a libretro frontend"; }
bool hostShowError(const char*, const char*) { return false; }

void hostSetTimerHandlers(void (*onTick)(), void (*)()) { tickHandler = onTick; }
void hostStartTimers(int, bool) {}
void hostStopTimers() {}

bool hostOpenDisplay(int, int) { return true; }
void hostCloseDisplay() {}
void hostCloseWindow() {}

void hostSetPictureFrame(int x, int y, int width, int height, uint8_t) { pictureFrame = {x, y, width, height}; }

void hostPresent(const uint8_t* pixels, int width, int height, const uint8_t (*palette)[3], int) {
    Frame f = pictureFrame;
    if (f.width <= 0 || f.height <= 0 || f.x + f.width > width || f.y + f.height > height) f = {0, 0, width, height};
    uint32_t rgb[256];
    for (int i = 0; i < 256; ++i)
        rgb[i] = static_cast<uint32_t>(palette[i][0]) << 16 | static_cast<uint32_t>(palette[i][1]) << 8 | palette[i][2];
    picture.resize(static_cast<size_t>(f.width) * f.height);
    for (int row = 0; row < f.height; ++row) {
        const uint8_t* from = pixels + static_cast<size_t>(f.y + row) * width + f.x;
        uint32_t* to = picture.data() + static_cast<size_t>(row) * f.width;
        for (int col = 0; col < f.width; ++col) to[col] = rgb[from[col]];
    }
    pictureWidth = f.width;
    pictureHeight = f.height;
    pictureFresh = true;
    tellNotice();
}

void hostPresentAgain() { tellNotice(); }
bool hostPictureDue() { return videoWanted; }

uint64_t hostMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void hostSetTitle(const char*) {}
void hostSetTitleNote(const char*) {}
void hostShowSpeed(const char*) {}

void hostSetKeyHandlers(void (*onKey)(int key, bool down), void (*onReleaseAll)()) {
    keyHandler = onKey;
    releaseHandler = onReleaseAll;
}

void hostPumpEvents() {}

// The frame's input: the frontend polls its devices, the pads' bits go to
// the joysticks when they changed.  The keys came through retroHostKey.
void hostTakeEvents() {
    if (pollInput) pollInput();
    for (int port = 0; port < kHostPads; ++port) {
        const uint8_t bits = padOf(port);
        if (bits == padBits[port]) continue;
        padBits[port] = bits;
        if (padHandler) padHandler(port + 1, bits);
    }
}

// Every key counts as released; a key still held is pressed again by the
// frontend's next event for it.
void hostClearKeys() {
    std::memset(held, 0, sizeof held);
    if (releaseHandler) releaseHandler();
}

bool hostQuitRequested() { return false; }
const char* hostTakePaste() { return nullptr; }

void hostSetPadHandler(void (*onPad)(int n, uint8_t bits)) { padHandler = onPad; }
bool hostStartPads(const char*) {
    std::memset(padBits, 0, sizeof padBits);
    return true;
}
void hostStopPads() {}
const char* hostPadName(int n) { return n == 1 || n == 2 ? "RetroPad" : nullptr; }

void hostSetDropHandler(void (*)(const char*)) {}

// The frontend plays what each frame made: the samples wait here until
// the core hands them on after the frame.
bool hostAudioProbe() { return true; }
// The stream: kAudioRate unsigned 8-bit samples (the frame-timed chip), or
// signed 16-bit ones in the host's order (the cycle-timed chip, -chips 1).
bool hostAudioStart(int, int, int bits) {
    samples.clear();
    streamBits = bits == 16 ? 16 : 8;
    return true;
}
void hostAudioStop() { samples.clear(); }
bool hostAudioActive() { return audioWanted; }
bool hostAudioFree() { return true; }

void hostAudioQueue(const uint8_t* from, int count) {
    for (int i = 0; i < count && samples.size() < 2 * kMostFrames; ++i) {
        int16_t s;
        if (streamBits == 16) std::memcpy(&s, from + 2 * i, 2);
        else s = static_cast<int16_t>((from[i] - 128) * 256);
        samples.push_back(s);
        samples.push_back(s);
    }
}

int hostAudioQueued() { return static_cast<int>(samples.size() / 2); }

// Nothing is waited for: the frontend paces the frames.  The frame's wait
// for the tick ends at once.
void hostWaitSlice() {}
void hostWaitTick() {
    if (tickHandler) tickHandler();
}
