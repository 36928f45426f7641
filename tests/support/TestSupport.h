// Helpers shared by the core tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh empty folder, removed again when the object goes.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

void writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);

// The corpus folder, or empty when it is not on this machine.
std::filesystem::path corpusFolder();

// Runs fn in a child process without root's powers (so that file permissions
// apply) and returns what fn returned; false when the child could not run.
bool runUnprivileged(const std::function<bool()>& fn);

// The first of paths that runUnprivileged's child cannot read (or, for a folder, list), else empty: a
// checkout in a private home folder run as root keeps the build and the drawings from that other user.
// The worker the tests start is always among the paths checked. Tests then skip, saying which.
std::string unreachableUnprivileged(std::vector<std::filesystem::path> paths = {});
#define SKIP_UNLESS_ANOTHER_USER_REACHES(...)                                                                \
    if (const std::string unreachable = testsupport::unreachableUnprivileged({__VA_ARGS__});                 \
        !unreachable.empty())                                                                                \
    GTEST_SKIP() << "the unprivileged user this test runs as cannot read " << unreachable                    \
                 << ": run it from a checkout, build and drawings that user can read"

// The children of this process (of any of its threads) whose command line holds text.
std::vector<int> childrenWith(const std::string& text);

// Our processes in the worker's sandbox: the workers this process started and those its fork servers
// forked (a server's spare is not in it yet).
std::vector<int> sandboxedWorkers();

// Runs a shell command (which should bound its own time, with timeout) as on a kernel without Landlock;
// its exit status, or -1.
int runWithoutLandlock(const std::string& command);
// The same as on a kernel that has what is not hidden: Landlock, and user namespaces for a user (unshare
// and a clone into a new user namespace fail with EPERM, as where they are turned off).
struct HiddenKernelFeatures {
    bool landlock = false;
    bool userNamespaces = false;
};
int runOnKernelWithout(const std::string& command, HiddenKernelFeatures hidden);

// True when XML text parses with namespaces, without fetching anything.
bool isWellFormedXML(const std::string& text, std::string* message = nullptr);

} // namespace testsupport
