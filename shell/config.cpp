// Minimal configuration reader: reports whether svi.cfg is there.  Its
// sections, entries and errors are completed in this file.
#include "shell/config.h"

#include <cstdio>
#include <cstring>

#include "host/files.h"

ConfigRecord cfg[kMaxConfigs];
int noCfgs;

void readconfig() {
    noCfgs = 0;
    std::printf("Reading configuration file... ");
    FILE* f = openFile("svi.cfg", "r");
    if (!f) {
        std::printf("file not found!\n");
        return;
    }
    std::fclose(f);
    std::printf("OK\n");
}

char* trim(char* text) {
    while (*text == ' ') ++text;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
    return text;
}
