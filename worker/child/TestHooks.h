// The worker's test hooks, handed over from the parent's PICTAVO_WORKER_TEST_HOOK as "--test-hook HOOK"
// (an argument and not the environment, because a forked worker has the fork server's). Only
// pictavo-test-worker has them: it is built with PICTAVO_WORKER_TEST_HOOKS and TestHooks.cpp, and the tests
// run it in place of pictavo-worker. The installed pictavo-worker is built without either: there every
// hook below is empty and compiled away, so that it takes the argument the parent passes and does nothing
// with it, and holds no hook's code or name.
//
// HOOK is "crash:NAME", "hang:NAME", "memory:NAME", "refused-call:NAME", "maps:NAME" or "late-renderer:NAME":
// the worker for the drawing NAME faults (SIGSEGV), never ends, allocates until its memory limit stops it,
// makes a system call its sandbox does not allow, once its export is
// done lists the files it has mapped on standard error, or loads the renderer only once its sandbox is on
// (as a page-framed SVG whose page states no size does).
#pragma once

#include <string>

namespace pictavo::worker {

class TestHooks {
  public:
    // The --test-hook argument.
    static void set(const std::string& hook);
    // Before the drawing NAME is read: crash, hang, memory and refused-call.
    static void beforeReading(const std::string& name);
    // Once the export of NAME is done: maps.
    static void afterExport(const std::string& name);
    // Whether the renderer waits until the sandbox is on: late-renderer.
    static bool loadsRendererLate(const std::string& name);
};

#ifndef PICTAVO_WORKER_TEST_HOOKS
inline void TestHooks::set(const std::string&) {}
inline void TestHooks::beforeReading(const std::string&) {}
inline void TestHooks::afterExport(const std::string&) {}
inline bool TestHooks::loadsRendererLate(const std::string&) {
    return false;
}
#endif

} // namespace pictavo::worker
