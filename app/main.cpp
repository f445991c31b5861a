#include "app/command_line.h"
#include "app/main_window.h"
#include "app/window_start.h"

#include <QApplication>

// `pixtoma --page ...` (and --help, --version) runs without a window; that is decided before
// any application object exists, so no display is needed for it.
//
// Otherwise the window: started in the folder, or the picture's folder, that the desktop
// passes ("Open with"); anything else on the command line is not used. While a window runs,
// a later start hands its folder or picture to that window and ends. Whatever happens, the
// window's process ends with code 0: an error while the window is built is shown in the
// standard error box first.
int main(int argc, char* argv[]) {
    if (IsCommandLineRun(argc, argv))
        return RunCommandLine(argc, argv);
    try {
        RunWindow(argc, argv, [](TForm1& form) {
            form.show();
            QApplication::exec();
        });
    } catch (...) {
    }
    return 0;
}
