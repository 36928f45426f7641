// pictavo: the desktop application. Opens the drawings named on the command line as viewer documents;
// with none, shows the batch converter window. When Pictavo runs already, the drawings go to it.
#include "AppDelegate.h"
#include "AppIcon.h"
#include "QtMainThread.h"
#include "SingleInstance.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QCommandLineParser>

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
    const QCommandLineOption newInstanceOption("new-instance",
                                               "Start a separate Pictavo even when one is running.");
    parser.addOption(batchOption);
    parser.addOption(outputOption);
    parser.addOption(newInstanceOption);
    parser.process(app);
    const QStringList paths = parser.positionalArguments();
    const bool batch = parser.isSet(batchOption) || parser.isSet(outputOption);

    // Drawings to view go to the running Pictavo, which opens them; batch starts run on their own.
    pictavo::app::SingleInstance instance;
    if (!batch && !parser.isSet(newInstanceOption)) {
        if (!instance.listen() && instance.sendToRunningInstance(paths))
            return 0;
    }

    pictavo::viewer::installQtMainThreadInvoker();
    pictavo::app::AppDelegate delegate(pictavo::settings::UserDefaults::standardUserDefaults());
    delegate.setSingleInstance(&instance);
    if (parser.isSet(outputOption) && !delegate.useOutputFolder(parser.value(outputOption))) {
        std::fprintf(stderr, "pictavo: %s: no such folder\n", qPrintable(parser.value(outputOption)));
        return 2;
    }
    if (batch)
        delegate.convertInBatchWindow(paths);
    else if (!paths.isEmpty())
        delegate.applicationDidFinishLaunchingWithDrawings(paths);
    else
        delegate.applicationDidFinishLaunching();
    return app.exec();
}
