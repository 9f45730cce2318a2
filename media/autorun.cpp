// Minimal autorun: without the BASIC snapshots nothing is started and the
// machine boots normally, as with a tape that holds no program.
#include "media/autorun.h"

void autoRunProg() {}
