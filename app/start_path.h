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

// Before the window is built: the folder becomes the process's current folder, where the
// folder tree and the file list start. False when there is no folder or it cannot be entered.
bool EnterStartFolder(const StartPath& start);

// After the window is built: enters the start folder as the tree enters a folder (its page's
// title and icon are read back), then selects the picture in the file list and shows it in
// the preview, as a click on it would (in a large folder, once its listing is in). Nothing happens without a start folder.
void SelectStartFile(TForm1& form, const StartPath& start);
