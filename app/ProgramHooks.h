// Installs every hook, sink and link of the program before start-up: the message sinks, the
// install functions of the layers (this is their only caller in the program) and the hooks
// through which the shell and the lower layers reach the higher ones. The command census runs
// exactly this, so that it sees what the program's start-up builds.
#pragma once

void InstallProgramHooks();
