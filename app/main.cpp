// pictavo: the desktop application. Opens the drawings named on the command line as viewer documents.
#include "AppIcon.h"
#include "DocumentController.h"
#include "QtMainThread.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileDialog>
#include <QTimer>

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
    parser.process(app);

    pictavo::viewer::installQtMainThreadInvoker();
    pictavo::viewer::DocumentController documents;
    QObject::connect(&documents, &pictavo::viewer::DocumentController::allDocumentsClosed, &app,
                     &QCoreApplication::quit);

    QStringList paths = parser.positionalArguments();
    if (paths.isEmpty()) {
        paths = QFileDialog::getOpenFileNames(nullptr, QObject::tr("Open Drawings"), QString(),
                                              QObject::tr("CorelDRAW drawings (*.cdr *.CDR);;All files (*)"));
        if (paths.isEmpty())
            return 0;
    }
    documents.openDocuments(paths);
    return app.exec();
}
