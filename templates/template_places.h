#pragma once

#include <QString>

// The folders of the templates that differ from system to system, each system's in a source
// of its own: the user's own folder is the system's per-user place for a program's settings
// (~/.config/pixtoma, $XDG_CONFIG_HOME/pixtoma; %APPDATA%\pixtoma on Windows), and only an
// install that keeps programs and data apart (/usr/bin and /usr/share) has a data folder.

// The user's own template folder, in native form; empty when the system names none.
QString UserTemplateFolder();
// The installed defaults beside `programFolder` as the install lays them out, in native
// form; empty where the install puts them beside the program itself.
QString DataTemplateFolder(const QString& programFolder);
// The places after the program's own folder as the help names them, in Polish, ending with
// a full stop: "z ~/.config/pixtoma albo z folderu danych\nprogramu (/usr/share/pixtoma)."
QString TemplatePlacesText();

// True when this user may put a new file in place of `path` (which need not exist): the folder
// takes new files, and a file there is one the user may replace. Asked of the system as a
// save would meet it, so that a template installed for every user is known for one the user
// cannot change.
bool CanReplaceFile(const QString& path);
