// The renderer's one-time set-up, done once in a process that later forks its workers: what the first page
// a process measures and paints would otherwise pay for in each of them.
#pragma once

namespace pictavo::render {

class RendererWarmUp {
  public:
    // Measures and paints a small page of text and shapes, throwing the result away: fontconfig's
    // configuration and caches, pango's font map and the fonts of the generic families, librsvg's and
    // GIO's types and modules, and cairo's image and PDF back ends are then set up in this process.
    // Returns once the threads those libraries start for it have ended (or after two seconds), so that a
    // process that was single-threaded before still is.
    static void run();

  private:
    static void measureAndPaint();
};

} // namespace pictavo::render
