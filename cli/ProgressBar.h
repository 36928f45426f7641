// A one-line progress bar on a terminal: counts and the drawing being converted.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace pictavo::cli {

class ProgressBar {
  public:
    ProgressBar(std::FILE* out, std::size_t total);

    void started(const std::string& name);
    void finished(bool converted);
    // Clears the line so that what is printed next starts clean.
    void clear();

  private:
    void draw();

    std::FILE* m_out;
    std::mutex m_mutex;
    std::size_t m_total;
    std::size_t m_done = 0;
    std::size_t m_failed = 0;
    std::string m_current;
};

} // namespace pictavo::cli
