// The 80-column card's character ROM (-font80): any file is loaded as the
// start-up loads it, then the card's picture is drawn in it.
//
// Input: a length (2 bytes, so files around 4 KB are reached), then the
// pattern the file is made of.
//
// Oracles: the load either ends with status 1 or comes through; it comes
// through exactly for a file of 4096 bytes or more, and the font in use is
// then the file's first 4096 bytes; a refused file leaves svi's own font.
#include <cstring>
#include <vector>

#include "fuzz/harness.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "video/col80.h"
#include "video/font80.h"

void fuzz::setUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    fuzz::Reader in(data, size);
    size_t length = in.number(2);
    std::vector<uint8_t> file = fuzz::stretch(in.rest(), length);
    fuzz::writeFile("CARD.ROM", file.data(), file.size());

    useOwnFont80();
    std::strcpy(font80Name, "CARD.ROM");
    auto load = [] { loadFont80(); };
    int status = fuzz::guarded(load);
    fuzz::check(status == -1 || status == 1, "the load comes through or ends with status 1");
    fuzz::check((status == -1) == (length >= static_cast<size_t>(kFont80Size)),
                "a character ROM loads exactly when it has 4096 bytes");
    if (status == -1)
        fuzz::check(std::memcmp(font80, file.data(), kFont80Size) == 0, "the file's first 4096 bytes are the font");
    else
        fuzz::check(font80 == ownFont80.data(), "a refused file leaves the own font");
    renderCol80();
    return 0;
}
