// pictavo: the desktop application. Opens the drawings named on the command line as viewer documents;
// with none, or with --batch, shows the batch converter window.
#include "AppIcon.h"
#include "DocumentController.h"
#include "OutputFolderSettings.h"
#include "PTBatchConverterWindowController.h"
#include "PTBatchWindow.h"
#include "QtMainThread.h"
#include "SettingsKeys.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pictavo");
    QApplication::setApplicationDisplayName("Pictavo");
    QApplication::setApplicationVersion(PICTAVO_VERSION);
    QApplication::setDesktopFileName("org.pictavo.Pictavo");
    QApplication::setWindowIcon(pictavo::app::AppIcon::icon());
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription("Views CorelDRAW drawings (.cdr) and exports them as SVG, PDF or PNG.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("drawings", "Drawings to open", "[FILE.cdr...]");
    const QCommandLineOption batchOption("batch",
                                         "Convert the drawings in the batch converter window instead.");
    const QCommandLineOption outputOption(
        "output-folder", "With --batch: the folder the batch converter writes into from now on.", "FOLDER");
    parser.addOption(batchOption);
    parser.addOption(outputOption);
    parser.process(app);

    pictavo::viewer::installQtMainThreadInvoker();
    pictavo::viewer::DocumentController documents;
    QObject::connect(&documents, &pictavo::viewer::DocumentController::allDocumentsClosed, &app,
                     &QCoreApplication::quit);

    const QStringList paths = parser.positionalArguments();
    if (!paths.isEmpty() && !parser.isSet(batchOption)) {
        documents.openDocuments(paths);
        return app.exec();
    }

    auto& store = pictavo::settings::UserDefaults::standardUserDefaults();
    store.registerStartupDefaults();
    if (parser.isSet(outputOption)) {
        // As if the folder had been chosen in the output settings sheet.
        if (!pictavo::settings::OutputFolderSettings::choose(
                store, QFile::encodeName(parser.value(outputOption)).toStdString())) {
            std::fprintf(stderr, "pictavo: %s: no such folder\n", qPrintable(parser.value(outputOption)));
            return 2;
        }
        store.setInteger(pictavo::settings::kCopyFilesToFolder, 1);
    }
    pictavo::batch::PTBatchConverterWindowController batch(store);
    QObject::connect(&batch, &pictavo::batch::PTBatchConverterWindowController::windowClosed, &app, [&] {
        if (documents.documents().empty())
            QCoreApplication::quit();
    });
    batch.show();
    if (!paths.isEmpty())
        QTimer::singleShot(0, &batch, [&] { batch.didSelectedFiles(paths); });
    return app.exec();
}
