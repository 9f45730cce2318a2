// Minimal option parser: every option of the machine with its arguments.
// Configuration names, the checks of the limits and -help are completed in
// this file.
#include "shell/options.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/tape.h"
#include "shell/settings.h"
#include "video/palette.h"

namespace {

void copyName(char* field, int size, const char* text) { std::snprintf(field, size, "%s", text); }

}  // namespace

void parseArg(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* o = argv[i];
        auto is = [&](const char* name) { return ::strcasecmp(o, name) == 0; };
        auto arg = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::printf("Missing parameter: %s\n", o);
                std::exit(1);
            }
            return argv[++i];
        };
        if (is("-traceio")) traceIO = 1;
        else if (is("-showspeed")) showFPS = 1;
        else if (is("-sound")) snd = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-cart")) copyName(cartName, kNameSize, arg());
        else if (is("-image")) copyName(imgName, kNameSize, arg());
        else if (is("-joy1")) joy1 = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-joy2")) joy2 = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-tape") || is("-tapa")) {
            autorun = is("-tapa");
            setTapeName(arg());
        } else if (is("-rom")) copyName(ROMName, kROMNameSize, arg());
        else if (is("-bin")) {
            if (i + 2 >= argc) {
                std::printf("Missing parameter: %s\n", o);
                std::exit(1);
            }
            binFile = argv[++i];
            binAddr = readHex(argv[++i]);
        } else if (is("-pal")) pal = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-psg")) copyName(psgName, kNameSize, arg());
        else if (is("-tracepsg")) tracePSG = 1;
        else if (is("-speed")) speed = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-smp")) copyName(smpName, kNameSize, arg());
        else if (is("-sprite")) chkfifth = std::atoi(arg()) == 0 ? 0x20 : 0;
        else if (is("-tracevdp")) traceVDP = 1;
        else if (is("-model")) model = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-ram16")) ram16 = 1;
        else if (is("-ram64")) extraRAM(arg());
        else if (is("-video")) video = static_cast<int16_t>(std::atoi(arg()));
        else if (is("-frames")) runFrames = std::atoi(arg());
        else if (is("-snap")) copyName(snapName, sizeof snapName, arg());
        else if (is("-type")) copyName(typeText, sizeof typeText, arg());
        else {
            std::printf("Wrong option: %s\n", o);
            std::exit(1);
        }
    }
}

void adjustParameters() {
    if (joy1 < 0 || joy1 > 4) joy1 = 1;
    if (joy2 < 0 || joy2 > 4) joy2 = 1;
    joyDis[0] = (joy1 == 3 || joy2 == 3) ? 1 : 0;
    joyDis[1] = (joy1 == 4 || joy2 == 4) ? 1 : 0;
    if (joy1 > 2) joy1 -= 2;
    if (joy2 > 2) joy2 -= 2;
    if (model != 318 && model != 328) model = 328;
    if (speed != 0 && speed != 1 && speed != 2 && speed != 4) speed = 1;
    if (pal < 0 || pal > 2) pal = 0;
    if (video < 0 || video > 1) video = 0;
    setPalette(pal);
    copyName(ROMName, kROMNameSize, fixFileName(ROMName, ".ROM"));
    if (cartName[0]) copyName(cartName, kNameSize, fixFileName(cartName, ".ROM"));
    if (imgName[0]) copyName(imgName, kNameSize, fixFileName(imgName, ".IMG"));
    if (psgName[0]) copyName(psgName, kNameSize, fixFileName(psgName, ".PSG"));
    if (smpName[0]) copyName(smpName, kNameSize, fixFileName(smpName, ".SMP"));
}

const char* fixFileName(const char* name, const char* ext) {
    static char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    char* file = std::strrchr(buffer, '\\');
    file = file ? file + 1 : buffer;
    if (char* dot = std::strchr(file, '.')) *dot = 0;
    std::strncat(buffer, ext, sizeof buffer - std::strlen(buffer) - 1);
    for (char* p = buffer; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return buffer;
}

int readHex(char* text) {
    unsigned value = 0;
    int digits = 0;
    for (char* p = text; *p; ++p) {
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
        int d;
        if (*p >= '0' && *p <= '9') d = *p - '0';
        else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
        else return 0;
        value = value * 16 + d;
        ++digits;
    }
    return digits > 4 ? 0 : static_cast<int>(value);
}

void extraRAM(const char* text) {
    const char* p = text;
    while (p[0] && p[1]) {
        int bank = -1;
        if (std::isdigit(static_cast<unsigned char>(p[0])) && std::isdigit(static_cast<unsigned char>(p[1])))
            bank = (p[0] - '0') * 10 + (p[1] - '0');
        if (bank != 21 && bank != 31 && bank != 2 && bank != 22 && bank != 32) {
            std::printf("Not a valid set of banks: %s\n", text);
            std::exit(1);
        }
        int k = 0;
        while (k < 6 && ram64[k] && ram64[k] != bank) ++k;
        if (k < 6 && !ram64[k]) ram64[k] = static_cast<int16_t>(bank);
        p += 2;
        if (*p == ';') ++p;
    }
}
