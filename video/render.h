// Frame renderer (minimal until the renderer lands).
#pragma once

void updateVideo();
