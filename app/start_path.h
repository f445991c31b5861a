#pragma once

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

// Before anything else, from the program's own arguments: starts reading the folder the
// program will most likely start in (see StartPathFrom) when it is a large one, so that the
// reading goes on while the application and the window are made. With more than one argument
// (some may be the toolkit's own) nothing is guessed.
void ListStartFolderAhead(int argc, char* argv[]);

// Before the window is built: the folder becomes the process's current folder, where the
// folder tree and the file list start. False when there is no folder or it cannot be entered.
bool EnterStartFolder(const StartPath& start);

// After the window is built: selects the picture in the file list and shows it in the preview,
// as a click on it would. Nothing happens when the list does not hold it.
void SelectStartFile(TForm1& form, const StartPath& start);
