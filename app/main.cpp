// pictavo: the desktop application. Opens the drawings named on the command line as viewer documents;
// with none, shows the batch converter window; with --batch, converts them there. When Pictavo runs
// already, the drawings go to it.
#include "app/AppDelegate.h"
#include "app/AppIcon.h"
#include "app/SingleInstance.h"
#include "app/StartPage.h"
#include "core/CDRLoadOperation.h"
#include "fonts/FontConfiguration.h"
#include "settings/UserDefaults.h"
#include "viewer/QtMainThread.h"
#include "worker/host/WorkerProcess.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Our free faces for the designers' families, in fontconfig's configuration before Qt or a page
    // asks it anything, while this is the one thread.
    pictavo::fonts::FontConfiguration::install();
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
    parser.addPositionalArgument("drawings", "Drawings (or templates) to open", "[FILE.cdr...]");
    const QCommandLineOption batchOption("batch",
                                         "Convert the drawings in the batch converter window instead.");
    const QCommandLineOption outputOption(
        "output-folder", "With --batch: the folder the batch converter writes into from now on.", "FOLDER");
    const QCommandLineOption newInstanceOption("new-instance",
                                               "Start a separate Pictavo even when one is running.");
    parser.addOption(batchOption);
    parser.addOption(outputOption);
    const QCommandLineOption pageOption("page", "Open the drawings at page N.", "N");
    parser.addOption(newInstanceOption);
    parser.addOption(pageOption);
    parser.process(app);
    const QStringList paths = parser.positionalArguments();
    const bool batch = parser.isSet(batchOption) || parser.isSet(outputOption);

    // What this start asks for goes to the running Pictavo: drawings to view, or drawings for its batch
    // converter window with the output folder given here.
    pictavo::app::SingleInstance instance;
    if (!parser.isSet(newInstanceOption) && !instance.listen()) {
        if (batch) {
            const QString folder = parser.value(outputOption);
            if (parser.isSet(outputOption) && !QFileInfo::exists(folder)) {
                std::fprintf(stderr, "pictavo: %s: no such folder\n", qPrintable(folder));
                return 2;
            }
            if (instance.sendBatchToRunningInstance(paths, folder))
                return 0;
        } else if (instance.sendToRunningInstance(paths)) {
            return 0;
        }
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
    else if (!paths.isEmpty()) {
        std::size_t startPage = 0;
        if (parser.isSet(pageOption)) {
            const pictavo::app::StartPage page = pictavo::app::startPageFromOption(parser.value(pageOption));
            if (!page.warning.isEmpty())
                std::fprintf(stderr, "pictavo: %s\n", qPrintable(page.warning));
            startPage = page.number;
        }
        delegate.applicationDidFinishLaunchingWithDrawings(paths, startPage);
    } else
        delegate.applicationDidFinishLaunching();
    const int status = app.exec();
    // The conversion thread uses the documents, the image store and the notification centre: it ends before
    // any of them goes. One that does not end in time is left running while the process ends without
    // destroying anything it could still touch.
    if (!pictavo::viewer::endConversions(pictavo::app::AppDelegate::kEndSeconds)) {
        std::fprintf(stderr, "pictavo: a conversion did not end in time\n");
        pictavo::WorkerProcess::stopAll();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    pictavo::convertOperationQueue().stop();
    return status;
}
