// QXIDE's entry point.
#include "shell/startup_win.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    int exitCode = 0;
    if (qxshell::startIde(instance, commandLine, exitCode))
        exitCode = qxshell::messageLoop();
    // Runs even when start-up failed, so whatever start-up already made is released as well.
    qxshell::endIde();
    return exitCode;
}
