#include "video/render.h"

void updateVideo() {}
