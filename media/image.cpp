// Minimal machine-image module: nothing is stored yet and no image loads.
#include "media/image.h"

void saveImage(const char*) {}
int loadImage(const char*) { return 0; }
