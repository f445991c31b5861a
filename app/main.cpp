#include "app/main_window.h"
#include "assets/app_icon.h"
#include "platform/system_services_qt.h"

#include <QApplication>

// The command line is not used. Whatever happens, the process ends with code 0: an error
// while the window is built is shown in the standard error box first.
int main(int argc, char* argv[]) {
    try {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Pixtoma"));
        QApplication::setWindowIcon(PixtomaAppIcon());
        const std::unique_ptr<SystemServices> services = MakeSystemServices();
        try {
            TForm1 form(*services);
            if (!form.TerminateRequested()) {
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
