// In a sanitizer build: the leak checker's suppressions (tests/sanitizer/lsan.supp) for this test program,
// and through the environment for every program it starts (the converter, the thumbnailer, workers);
// stack traces with every undefined-behaviour report. The list of suppressions used is not printed: a
// program's standard error is part of what some tests read.
#if PICTAVO_SANITIZE
#include <cstdlib>

#define PICTAVO_LSAN_OPTIONS "suppressions='" PICTAVO_LSAN_SUPPRESSIONS "':print_suppressions=0"
#define PICTAVO_UBSAN_OPTIONS "print_stacktrace=1"

extern "C" const char* __lsan_default_options() {
    return PICTAVO_LSAN_OPTIONS;
}

extern "C" const char* __ubsan_default_options() {
    return PICTAVO_UBSAN_OPTIONS;
}

namespace {

// Options the person running the tests set stay as they are.
const bool kPassedOn = [] {
    ::setenv("LSAN_OPTIONS", PICTAVO_LSAN_OPTIONS, 0);
    ::setenv("UBSAN_OPTIONS", PICTAVO_UBSAN_OPTIONS, 0);
    return true;
}();

} // namespace
#endif
