/*
 * Keeps the chosen sink in one atomic pointer; the sink is not owned here.
 */
#include "base/FileSink.h"

#include <atomic>

namespace pictavo {

namespace {
std::atomic<FileSink*> chosen{nullptr};
} // namespace

FileSink* FileSink::current() {
    return chosen.load();
}

void FileSink::use(FileSink* sink) {
    chosen.store(sink);
}

} // namespace pictavo
