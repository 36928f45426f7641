// In a sanitizer build: no leak check when a worker ends. The leak checker stops the process's threads
// with ptrace, which the sandbox refuses, and a worker's memory goes with it anyway.
#if PICTAVO_SANITIZE
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
#endif
