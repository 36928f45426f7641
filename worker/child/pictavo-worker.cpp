// pictavo-worker: converts drawings for the program that started it, each in a restricted process of its
// own. Started by WorkerProcess (never by people), either for one drawing, with the drawing open on
// descriptor 3 and the message socket on 4:
//
//   pictavo-worker --parent PID --memory BYTES --output BYTES [--log 0|1] [--name NAME]
//                  [--test-hook HOOK] MODE …
//     parse IMAGE_FOLDER                     support test and parse; sends the converted text
//     export IMAGE_FOLDER OUT BASE OPTIONS…  parse and export into the folder OUT (or - for a stream)
//     probe-sandbox FOLDER                   tests only: applies the sandbox with FOLDER writable and
//                                            prints which forbidden calls failed
//
// or as a fork server, with its request socket on descriptor 3, which forks one child per drawing that
// then runs exactly as above (see ForkServer.h):
//
//   pictavo-worker --parent PID fork-server [painting]
//
// A painting fork server has the renderer's module loaded for its children, which write the outputs that
// paint; the other kind never loads it.
//
// Images are not written here: each goes to the parent over the socket, which saves it in its store
// and answers with the file URL.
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
