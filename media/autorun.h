// Autorun of the first program on a tape (-tapa).
#pragma once

void autoRunProg();
