// Minimal colour sets; the three sets, the host palette and the screenshot
// writer are completed in this folder.
#include "video/palette.h"

static const uint8_t SVIpal[3 * 48] = {};
const uint8_t* palptr = SVIpal;

void setPalette(int n) { palptr = SVIpal + 48 * n; }
