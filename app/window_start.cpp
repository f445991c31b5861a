/*
 * Starts the program in a fixed order: the application object, the services, the start folder,
 * then the window, which begins in the process's current folder.
 */
#include "app/window_start.h"

#include "app/main_window.h"
#include "app/open_with.h"
#include "app/start_path.h"
#include "assets/app_icon.h"
#include "files/error.h"
#include "platform/qt_translations.h"
#include "platform/system_services_qt.h"

#include <QApplication>

#include <exception>
#include <memory>

void RunWindow(int& argc, char* argv[], const std::function<void(TForm1&)>& run) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixtoma"));
    QApplication::setWindowIcon(PixtomaAppIcon());
    LoadQtPolishTranslations(application);
    // Made outside the try block because the handlers show their messages through it, when the
    // form is already gone.
    const std::unique_ptr<SystemServices> services = MakeSystemServices();
    try {
        const StartPath start = StartPathFrom(QApplication::arguments().mid(1));
        // The result is not needed: SelectStartFile compares the folders itself.
        EnterStartFolder(start);
        TForm1 form(*services);
        // Known only once the form is built, so a later start builds one too but never runs it.
        if (!form.TerminateRequested()) {
            SelectStartFile(form, start);
            run(form);
        } else {
            HandOverToRunningWindow(*services, start);
        }
    } catch (const PixtomaError& error) {
        services->ShowError(nullptr, error.Message());
    } catch (const std::exception& error) {
        services->ShowError(nullptr, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        services->ShowError(nullptr, QString());
    }
}
