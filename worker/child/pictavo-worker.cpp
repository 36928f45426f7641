// pictavo-worker: reads drawings for the program that started it, each in a restricted process of its own
// that may write no file. Started by WorkerProcess (never by people), either for one drawing, with the
// drawing open on descriptor 3 and the message socket on 4:
//
//   pictavo-worker --parent PID --memory BYTES --output BYTES [--log 0|1] [--name NAME] [--previews 0|1]
//                  [--test-hook HOOK] MODE …
//     parse IMAGE_FOLDER                     reads the drawing and sends the converted text; with
//                                            --previews 1 first the drawing's own picture of page 1, and
//                                            those of the other pages after the text
//     export IMAGE_FOLDER OUT BASE OPTIONS…  reads and exports the drawing as OPTIONS say
//                                            (WorkerArguments.h): with OUT -, the output as one stream;
//                                            otherwise its files, named after BASE and made in memory,
//                                            each sent to the parent, which writes them
//     probe-sandbox FOLDER [without-landlock] [without-namespaces]
//                                            tests only: tries what the sandbox should refuse, each in a
//                                            child that applies it first (without Landlock or namespaces
//                                            when asked, as on a kernel that has none), writing in FOLDER
//                                            and in the folder above among it, and prints for each whether
//                                            it was refused (SandboxProbe.h)
//
// --memory and --output limit its memory and any one file it makes (0: no limit). NAME is the drawing's
// file name, which the test hooks go by. HOOK is the parent's PICTAVO_WORKER_TEST_HOOK, which this
// program takes and ignores: only pictavo-test-worker, the tests' build of it, has the hooks
// (TestHooks.h).
//
// Or as a fork server, with its request socket on descriptor 3, which forks one child per drawing that
// then runs exactly as above (see ForkServer.h):
//
//   pictavo-worker --parent PID fork-server [painting]
//
// A painting fork server has the renderer's module loaded for its children, which write the outputs that
// paint; the other kind never loads it.
//
// Images are not written here: each goes to the parent over the socket, which saves it in its store
// (IMAGE_FOLDER) and answers with the file URL.
#include "worker/child/ForkServer.h"
#include "worker/child/WorkerMain.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if ((arguments.size() == 3 || (arguments.size() == 4 && arguments[3] == "painting")) &&
        arguments[0] == "--parent" && arguments[2] == "fork-server")
        return pictavo::worker::ForkServer::serve(arguments.size() == 4 ? pictavo::WorkerKind::Painting
                                                                        : pictavo::WorkerKind::Plain);
    return pictavo::worker::workerMain(arguments);
}
