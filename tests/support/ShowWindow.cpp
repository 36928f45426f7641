// Shows one of the shell's windows on its own, to look at it (screenshots under Xvfb):
//   pictavo_show_window preferences|output-folder|output-folder-sheet|batch|batch-sheet|welcome|intro|about
//   pictavo_show_window batch --out FOLDER DRAWING...
#include "app/AboutWindowController.h"
#include "app/AppIcon.h"
#include "app/PXIntroController.h"
#include "app/PXWelcomeController.h"
#include "batch/window/PTBatchConverterWindowController.h"
#include "controls/PTBatchWindow.h"
#include "settings/OutputFolderSettings.h"
#include "settings/window/OutputFolderView.h"
#include "settings/window/PTSettingsWindowController.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace pictavo;

// The first argument picks one branch, which shows its window, and app.exec() then keeps the
// program running. With no argument, which is an empty string, matches none of the names and ends
// in the usage text and exit status 2, before the event loop starts.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pictavo");
    QApplication::setApplicationVersion(PICTAVO_VERSION);
    QApplication::setWindowIcon(app::AppIcon::icon());
    const char* which = argc > 1 ? argv[1] : "";
    settings::UserDefaults::standardUserDefaults().registerDefaultsFile();

    // The window owners are declared here rather than inside their branches because they must
    // outlive them: the windows stay up during app.exec(), and the timer lambdas below hold these
    // locals by reference. Being declared after app, they are also destroyed before it.
    settings::PTSettingsWindowController preferences;
    std::shared_ptr<settings::OutputFolderView> dialog;
    std::unique_ptr<batch::PTBatchConverterWindowController> batchWindow;
    if (!std::strcmp(which, "preferences")) {
        preferences.showWindow();
    } else if (!std::strcmp(which, "output-folder")) {
        dialog = settings::OutputFolderView::alertWithMessageText({}, {}, QObject::tr("Cancel"));
        dialog->window()->show();
    } else if (!std::strcmp(which, "output-folder-sheet")) {
        preferences.showWindow();
        // A timer cannot fire until app.exec() runs, so the dialog is asked for about 300 ms into
        // the event loop, with its parent window already shown.
        QTimer::singleShot(300, &preferences, [&] { preferences.OnShowOutputFolderDialog(); });
    } else if (!std::strcmp(which, "batch") || !std::strcmp(which, "batch-sheet")) {
        // Drawings after "batch" are added (and converted, as a drop would), into the folder --out names.
        QStringList drawings;
        // The ++i inside the call consumes the folder's name as well, so "batch --out F a b"
        // chooses F and leaves a and b as drawings. The test on i + 1 keeps that read inside argv.
        for (int i = 2; i < argc; ++i)
            if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
                settings::OutputFolderSettings::choose(settings::UserDefaults::standardUserDefaults(),
                                                       argv[++i]);
            else
                drawings << QString::fromLocal8Bit(argv[i]);
        // Built after the loop, so the defaults handed over already hold the folder from --out.
        batchWindow = std::make_unique<batch::PTBatchConverterWindowController>(
            settings::UserDefaults::standardUserDefaults());
        batchWindow->show();
        if (!drawings.isEmpty())
            batchWindow->didSelectedFiles(drawings);
        if (!std::strcmp(which, "batch-sheet"))
            QTimer::singleShot(300, batchWindow.get(), [&] { batchWindow->OpenSettings(); });
    } else if (!std::strcmp(which, "welcome")) {
        app::PXWelcomeController::sharedWelcomeController()->showWindow();
    } else if (!std::strcmp(which, "intro")) {
        app::PXIntroController::sharedIntroController()->showWindow();
    } else if (!std::strcmp(which, "about")) {
        app::AboutWindowController::sharedAboutController()->showWindow();
    } else {
        std::fprintf(stderr,
                     "usage: pictavo_show_window "
                     "preferences|output-folder|output-folder-sheet|batch|batch-sheet|welcome|intro|about\n");
        return 2;
    }
    return app.exec();
}
