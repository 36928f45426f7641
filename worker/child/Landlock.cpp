#include "worker/child/Landlock.h"

#include <linux/landlock.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pictavo::worker {

namespace {

// The kernel's rule set attributes as of its Landlock ABI 6; the installed headers may be older. The
// kernel takes the struct's size and ignores nothing it does not know (it refuses a size it cannot use).
struct RulesetAttributes {
    __u64 handled_access_fs = 0;
    __u64 handled_access_net = 0;
    __u64 scoped = 0;
};
constexpr __u64 kTruncate = 1ULL << 14;         // LANDLOCK_ACCESS_FS_TRUNCATE, ABI 3
constexpr __u64 kIoctlDev = 1ULL << 15;         // LANDLOCK_ACCESS_FS_IOCTL_DEV, ABI 5
constexpr __u64 kBindTCP = 1ULL << 0;           // LANDLOCK_ACCESS_NET_BIND_TCP, ABI 4
constexpr __u64 kConnectTCP = 1ULL << 1;        // LANDLOCK_ACCESS_NET_CONNECT_TCP, ABI 4
constexpr __u64 kScopeAbstractUnix = 1ULL << 0; // LANDLOCK_SCOPE_ABSTRACT_UNIX_SOCKET, ABI 6
constexpr __u64 kScopeSignal = 1ULL << 1;       // LANDLOCK_SCOPE_SIGNAL, ABI 6

constexpr __u64 kReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr __u64 kRead = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

// Where the system keeps what the libraries read: themselves and their modules, the dynamic loader's
// cache, fonts and their configuration and caches, locale data and time zones, the processor count.
constexpr const char* kSystemFolders[] = {
    "/usr",
    "/lib",
    "/lib64",
    "/etc/ld.so.cache",
    "/etc/fonts",
    "/etc/localtime",
    "/etc/gtk-3.0",
    "/var/cache/fontconfig",
    "/sys/devices/system/cpu",
    "/proc/self",
    "/dev/null",
};

// The user's own fonts, font configuration and font cache, as fontconfig looks for them.
std::vector<std::string> userFontFolders() {
    std::vector<std::string> folders;
    const char* home = std::getenv("HOME");
    const auto under = [&](const char* variable, const char* fallback, const char* rest) {
        const char* set = std::getenv(variable);
        if (set && set[0] == '/')
            folders.push_back(std::string(set) + rest);
        else if (home && home[0] == '/')
            folders.push_back(std::string(home) + fallback + rest);
    };
    under("XDG_DATA_HOME", "/.local/share", "/fonts");
    under("XDG_CONFIG_HOME", "/.config", "/fontconfig");
    under("XDG_CACHE_HOME", "/.cache", "/fontconfig");
    if (home && home[0] == '/')
        folders.push_back(std::string(home) + "/.fonts");
    return folders;
}

// Grants reading beneath fd (a folder), or of fd alone (a file).
bool allowReading(int ruleset, int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return false;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = S_ISDIR(status.st_mode) ? kRead : kReadFile;
    rule.parent_fd = fd;
    return ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

// A folder or file that is not there is left out; one that is there must take its rule.
bool allowReading(int ruleset, const std::string& path) {
    const Descriptor opened(::open(path.c_str(), O_PATH | O_CLOEXEC));
    return opened.fd() < 0 || allowReading(ruleset, opened.fd());
}

} // namespace

bool applyLandlock(const ReadableFiles& readable, bool& applied, std::string& error) {
    applied = false;
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return true; // no Landlock in this kernel: the seccomp filter is all there is
    __u64 handled = kRead | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_EXECUTE |
                    LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                    LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                    LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2)
        handled |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        handled |= kTruncate;
    if (abi >= 5)
        handled |= kIoctlDev;
    RulesetAttributes attributes;
    attributes.handled_access_fs = handled;
    std::size_t size = offsetof(RulesetAttributes, handled_access_net);
    if (abi >= 4) {
        attributes.handled_access_net = kBindTCP | kConnectTCP;
        size = offsetof(RulesetAttributes, scoped);
    }
    if (abi >= 6) {
        attributes.scoped = kScopeAbstractUnix | kScopeSignal;
        size = sizeof attributes;
    }
    const Descriptor ruleset(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (ruleset.fd() < 0) {
        error = std::string("cannot make the file-system rules: ") + std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (const char* folder : kSystemFolders)
        ok = allowReading(ruleset.fd(), folder) && ok;
    for (const auto& folder : userFontFolders())
        ok = allowReading(ruleset.fd(), folder) && ok;
    for (const auto& folder : readable.folders)
        ok = allowReading(ruleset.fd(), folder) && ok;
    for (const int fd : readable.descriptors)
        ok = (fd < 0 || allowReading(ruleset.fd(), fd)) && ok;
    if (!ok) {
        error = std::string("cannot make the file-system rules: ") + std::strerror(errno);
        return false;
    }
    if (::syscall(SYS_landlock_restrict_self, ruleset.fd(), 0) != 0) {
        error = std::string("cannot apply the file-system rules: ") + std::strerror(errno);
        return false;
    }
    applied = true;
    return true;
}

} // namespace pictavo::worker
