// The main menu (F10).
#pragma once

void mainmenu();
