// Puts the Librarian bar into the program: the main window's hook that makes the bar, the
// "/librarian:" folder step, and the links through which the main window and the icon lists
// reach the bar.
#pragma once

void InstallLibrarianBar();
