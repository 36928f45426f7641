// cdr-bare-parse DRAWING: libcdr's support test and parse into a drawing interface that does nothing, as a
// whole process. The floor that bench_thumbnailer holds the thumbnailer against.
#include "bench/NullDrawingInterface.h"

#include <libcdr/libcdr.h>
#include <librevenge-stream/librevenge-stream.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cdr-bare-parse DRAWING\n");
        return 2;
    }
    librevenge::RVNGFileStream input(argv[1]);
    if (!libcdr::CDRDocument::isSupported(&input))
        return 1;
    pictavo::bench::NullDrawingInterface nothing;
    return libcdr::CDRDocument::parse(&input, &nothing) ? 0 : 1;
}
