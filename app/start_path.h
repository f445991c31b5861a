#pragma once

#include "platform/directory_list_box.h"

#include <QString>
#include <QStringList>

class TForm1;

// Where the window starts when the desktop opens the program on a folder or a picture
// ("Open with"): the folder to start in and, for a picture, its name in that folder.
struct StartPath {
    QString folder;
    QString file;
};

// Reads the command line (without the program's own name): one argument naming an existing
// folder starts there; one naming a picture the preview shows starts in its folder with it
// selected. Anything else (no argument, several, a path that is not there, another kind of
// file) gives an empty StartPath, and the program starts as it always has.
StartPath StartPathFrom(const QStringList& arguments);

// Before the application object exists: starts reading the folder the window will start in,
// when it is large (see TDirectoryListBox::BeginReadingStartFolder), from the command line as
// the system passes it. The application object takes some options of its own off the command
// line; with one of those given, the guess may name another folder than the window starts in,
// and its reading is then of no use, and dropped. Keep what it gives until the window is gone.
[[nodiscard]] TDirectoryListBox::EarlyReading BeginReadingStartFolder(int argc, char* argv[]);

// Before the window is built: the folder becomes the process's current folder, where the
// folder tree and the file list start. False when there is no folder or it cannot be entered.
bool EnterStartFolder(const StartPath& start);

// After the window is built: enters the start folder as the tree enters a folder (its page's
// title and icon are read back), then selects the picture in the file list and shows it in
// the preview, as a click on it would. Nothing happens without a start folder.
void SelectStartFile(TForm1& form, const StartPath& start);
