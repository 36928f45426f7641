/*
 * Gives the tests scratch folders, whole-file reading and writing, an XML check, a way to run code
 * as an unprivileged user, and lookups of child processes through /proc. Before main runs, a
 * static initialiser names the test worker in PICTAVO_WORKER unless it is set already, and
 * unreachableUnprivileged reads that variable later. The two functions that change user do so in a
 * forked child, since root's powers cannot be taken back once dropped, and the child answers
 * through its exit status alone. sandboxedWorkers builds on childrenWith and goes one generation
 * further down.
 */
#include "tests/support/TestSupport.h"

#include <libxml/parser.h>

#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The tests' workers are the test build of the worker, which has the test hooks: also when a test program
// is run by hand rather than by ctest, which names it already.
const bool testWorkerChosen = [] {
    ::setenv("PICTAVO_WORKER", PICTAVO_TEST_WORKER, 0);
    return true;
}();

} // namespace

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the name it chose over the six X characters, so the string must be writable
    // and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "pictavo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // mkdtemp makes the folder with mode 0700. Opening it lets the child of runUnprivileged, which
    // is another user when the tests run as root, work in it.
    std::filesystem::permissions(m_path, std::filesystem::perms::all);
}

ScratchFolder::~ScratchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::filesystem::path corpusFolder() {
    std::filesystem::path folder = PICTAVO_CORPUS_DIR;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return {};
    return folder;
}

bool runUnprivileged(const std::function<bool()>& fn) {
    // Without root there is nothing to drop: fn runs in this very process, and its changes to
    // memory stay. In the forked case they are lost with the child.
    if (geteuid() != 0)
        return fn();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // nobody/nogroup
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // _exit skips static destructors and exit handlers, which belong to the parent's test run.
        // A child killed by a signal fails WIFEXITED below and counts as false.
        _exit(fn() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string unreachableUnprivileged(std::vector<std::filesystem::path> paths) {
    if (geteuid() != 0)
        return {};
    if (const char* worker = std::getenv("PICTAVO_WORKER"))
        paths.emplace_back(worker);
    const pid_t child = fork();
    if (child < 0)
        return "(no child could be started)";
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(255);
        // The exit status carries the index plus one: if the third path fails, the child exits
        // with 3 and the parent returns paths[2]. 0 means that no check failed and 255 that the
        // user could not be changed, which leaves room for 254 paths.
        for (std::size_t i = 0; i < paths.size() && i < 254; ++i) {
            std::error_code ec;
            const int mode = std::filesystem::is_directory(paths[i], ec) ? R_OK | X_OK : R_OK;
            if (access(paths[i].c_str(), mode) != 0)
                _exit(static_cast<int>(i) + 1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return "(the other user's child did not run)";
    const int failed = WEXITSTATUS(status);
    return failed == 0 ? std::string() : paths[static_cast<std::size_t>(failed) - 1].string();
}

namespace {
// libxml2 may deliver one message in several calls, so the pieces are appended. A piece longer
// than 511 characters is cut.
void collectError(void* context, const char* format, ...) {
    auto* message = static_cast<std::string*>(context);
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *message += buffer;
}
} // namespace

bool isWellFormedXML(const std::string& text, std::string* message) {
    std::string errors;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlSetGenericErrorFunc(&errors, collectError);
    xmlDocPtr doc = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), "page.xhtml",
                                      "UTF-8", XML_PARSE_NONET);
    // An undeclared namespace prefix still yields a document, so nsWellFormed is asked separately,
    // and before the context is freed.
    const bool ok = doc != nullptr && context->wellFormed && context->nsWellFormed;
    xmlFreeDoc(doc);
    xmlFreeParserCtxt(context);
    // The handler outlives this call and points at the local string errors, so it is taken out
    // before that string goes.
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (message)
        *message = errors;
    return ok;
}

// The kernel lists children under the thread that started them, hence the walk over the threads.
// Arguments in cmdline are separated by NUL bytes, so text spanning two arguments does not match,
// while an empty text matches each child.
std::vector<int> childrenWith(const std::string& text) {
    std::vector<int> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        for (int pid; list >> pid;) {
            std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
            std::stringstream bytes;
            bytes << cmdline.rdbuf();
            if (bytes.str().find(text) != std::string::npos)
                found.push_back(pid);
        }
    }
    return found;
}

std::vector<int> sandboxedWorkers() {
    std::vector<int> candidates = childrenWith("");
    for (const int server : childrenWith("fork-server")) {
        std::ifstream children("/proc/" + std::to_string(server) + "/task/" + std::to_string(server) +
                               "/children");
        for (int child = 0; children >> child;)
            candidates.push_back(child);
    }
    std::vector<int> found;
    for (const int pid : candidates) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        // Mode 2 on the Seccomp line means that a filter is in force. A process that has ended
        // meanwhile has no status file to read and drops out.
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("Seccomp:") && line.find('2') != std::string::npos)
                found.push_back(pid);
    }
    return found;
}

} // namespace testsupport
