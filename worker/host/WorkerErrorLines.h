// A worker's standard error, a pipe its parent reads: passed on line by line to this process's standard
// error, with everything a terminal would act on shown as '?', so that a worker taken over by its drawing
// cannot type into the user's terminal. At most kMostBytes per worker; the rest is dropped with a note.
// The line a worker writes when its sandbox refused a call is noted too: only its number, checked.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace pictavo {

class WorkerErrorLines {
  public:
    static constexpr std::size_t kMostBytes = 64 * 1024;
    static constexpr std::size_t kLongestLine = 4096;

    explicit WorkerErrorLines(pid_t worker) : m_worker(worker) {}
    // Whether the worker may still write (no end of file seen).
    bool open() const { return m_open; }
    // Reads what fd holds now, without waiting.
    void readFrom(int fd);
    // Passes on what is left and notes what was dropped.
    void finish();
    // The number of the system call the worker's sandbox refused, as its line told it; -1 when none was.
    int refusedCall() const { return m_refusedCall; }

  private:
    void take(const char* bytes, std::size_t size);
    void passOn();

    pid_t m_worker;
    std::string m_line;
    std::size_t m_taken = 0;
    std::size_t m_dropped = 0;
    bool m_open = true;
    int m_refusedCall = -1;
};

} // namespace pictavo
