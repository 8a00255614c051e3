// The icon-library installer: reads the package appended to its own file and installs its icons
// through the wizard. Without a readable package it says so and ends.
#include <windows.h>
#include "installer/InstallerWizard.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    return RunInstaller(instance);
}
