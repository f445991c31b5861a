#include "app/command_line.h"
#include "app/main_window.h"
#include "app/start_path.h"
#include "assets/app_icon.h"
#include "names/natural_order.h"
#include "platform/system_services_qt.h"

#include <QApplication>

// `pixtoma --page ...` (and --help, --version) runs without a window; that is decided before
// any application object exists, so no display is needed for it.
//
// Otherwise the window: started in the folder, or the picture's folder, that the desktop
// passes ("Open with"); anything else on the command line is not used. Whatever happens, the
// window's process ends with code 0: an error while the window is built is shown in the
// standard error box first.
int main(int argc, char* argv[]) {
    if (IsCommandLineRun(argc, argv))
        return RunCommandLine(argc, argv);
    try {
        // The window sorts names as soon as it is built (the drive box's volumes, the start
        // folder's entries); their rules load meanwhile, and a large start folder is read
        // meanwhile.
        const NaturalOrderWarmUp warmUp;
        const TDirectoryListBox::EarlyReading startReading = BeginReadingStartFolder(argc, argv);
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Pixtoma"));
        QApplication::setWindowIcon(PixtomaAppIcon());
        const std::unique_ptr<SystemServices> services = MakeSystemServices();
        try {
            const StartPath start = StartPathFrom(QApplication::arguments().mid(1));
            EnterStartFolder(start);
            TForm1 form(*services);
            if (!form.TerminateRequested()) {
                SelectStartFile(form, start);
                form.show();
                QApplication::exec();
            }
        } catch (const PixtomaError& error) {
            services->ShowError(nullptr, error.Message());
        } catch (const std::exception& error) {
            services->ShowError(nullptr, QString::fromLocal8Bit(error.what()));
        } catch (...) {
            services->ShowError(nullptr, QString());
        }
    } catch (...) {
    }
    return 0;
}
