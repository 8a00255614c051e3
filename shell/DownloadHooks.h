// Hands the download, the online update and the host look-ups to the application's hooks, and
// prepares the window through which worker threads have their questions asked. Called once on
// the user-interface thread before start-up.
#pragma once

void InstallDownloadHooks();
