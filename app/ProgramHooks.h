// Installs the shell's hooks of the program (the pieces of higher layers the application and the
// main window call) before start-up.
#pragma once

void InstallProgramHooks();
