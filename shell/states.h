// The full machine states the user keeps (media/state.h): the quick state
// of Ctrl+F11 and Ctrl+Shift+F11 and the menu's state items, in the file
// `stateName` (QUICK.STA unless the menu names another).
//
// A state is taken and put back only where the machine stands between two
// frames as every state holds it: at the very end of the frame handler,
// after the keyboard scan and the frame's end.  So a hot key or a menu item
// asks, and the end of that frame does it, with a notice of what came of
// it.  (-loadstate and -savestate are served by the start-up and main,
// before the first frame and after the last.)
#pragma once

void askStateSave();     // the machine to stateName at this frame's end
void askStateLoad();     // the machine from stateName at this frame's end
void serveStateAsks();   // the frame handler's last step
