#pragma once

// The program's second front end: `pixtoma --page FOLDER...` writes each folder's gallery
// page without a window, for scripts and servers. It needs no display, takes no part in the
// one-window-at-a-time rule (a running window neither stops it nor is stopped by it) and
// speaks Polish on stderr, one line per failure.

// True when the arguments ask for the command line rather than the window: --page, --help
// (-h) or --version anywhere. Decided on the raw arguments, before any application object
// exists, so that no display is ever opened for it.
bool IsCommandLineRun(int argc, char** argv);

// Runs the command line and returns the process's exit status: 0 when every page was
// written (and for --help and --version), 1 when at least one was not, 2 when the command
// line itself is wrong.
int RunCommandLine(int argc, char** argv);
