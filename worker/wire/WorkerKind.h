// What a worker has loaded besides the parser. A fork server forks workers of one kind, which share what
// it loaded; a worker that paints nothing must not map the renderer (librsvg, cairo, pango, fontconfig),
// and one that paints should find it loaded.
#pragma once

namespace pictavo {

enum class WorkerKind {
    Plain,    // parses, and writes the outputs that paint nothing
    Painting, // also paints: the fork server loads the renderer's module for all its workers
};

} // namespace pictavo
