#pragma once

class QCoreApplication;

// Qt's own texts (the standard buttons, the file dialog behind the icon chooser, the line
// fields' context menus) in Polish, as the rest of the window speaks, whatever the desktop's
// language: Qt's translations as the system installs them (on Debian, qt6-translations-l10n).
// False when they are not installed; Qt's texts then stay English.
bool LoadQtPolishTranslations(QCoreApplication& application);
