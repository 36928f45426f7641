/*
 * Turns a folder into a short text of its path and identity, and later gives the path back only
 * when a fresh lookup finds the same identity there. create and resolve both ask folderIdentity,
 * so the values compared are computed in one way. The text is cut at line feeds from the front,
 * which is why the path, the one part that may hold line feeds itself, comes last. No state is
 * kept between calls.
 */
#include "settings/FolderBookmark.h"

#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace pictavo::settings {

namespace {
// Text lines: a tag, then device, inode, creation time ("-" when unknown),
// then the path, which takes the rest and may hold any byte but NUL.
constexpr std::string_view kTag = "pictavo-folder-bookmark-1";

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string created; // "seconds.nanoseconds", or "-"
};

std::optional<Identity> folderIdentity(const std::string& path) {
    struct statx info {};
    // With flags 0 statx follows symbolic links, so a link to a folder is identified by the folder
    // it leads to.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    if (!(info.stx_mask & STATX_TYPE) || !S_ISDIR(info.stx_mode))
        return std::nullopt;
    Identity identity;
    // Major number in the high half, minor in the low one: 8 and 1 give 34359738369.
    identity.device = (static_cast<std::uint64_t>(info.stx_dev_major) << 32) | info.stx_dev_minor;
    identity.inode = info.stx_ino;
    // Inode numbers are reused; the creation time tells a new folder from the old one.
    identity.created = (info.stx_mask & STATX_BTIME) ? std::to_string(info.stx_btime.tv_sec) + "." +
                                                           std::to_string(info.stx_btime.tv_nsec)
                                                     : "-";
    return identity;
}

bool nextLine(std::string_view& rest, std::string_view& line) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos)
        return false;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}

// from_chars skips no spaces and stops at the first character it cannot use, so the test of end
// refuses "12x"; a number over 64 bits comes back as an error.
bool parseNumber(std::string_view text, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}
} // namespace

std::optional<Bytes> FolderBookmark::create(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec)
        return std::nullopt;
    // lexically_normal keeps a trailing slash; it goes here, so "/a/b/" and "/a/b" give the same
    // text, while "/" alone stays.
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    const auto identity = folderIdentity(absolute);
    if (!identity)
        return std::nullopt;
    const std::string text = std::string(kTag) + "\n" + std::to_string(identity->device) + "\n" +
                             std::to_string(identity->inode) + "\n" + identity->created + "\n" + absolute;
    return Bytes(text.begin(), text.end());
}

std::optional<std::string> FolderBookmark::resolve(const Bytes& bookmark, bool* isStale) {
    if (isStale)
        *isStale = false;
    std::string_view rest(reinterpret_cast<const char*>(bookmark.data()), bookmark.size());
    std::string_view tag, device, inode, created;
    if (!nextLine(rest, tag) || tag != kTag || !nextLine(rest, device) || !nextLine(rest, inode) ||
        !nextLine(rest, created))
        return std::nullopt;
    Identity stored;
    if (!parseNumber(device, stored.device) || !parseNumber(inode, stored.inode))
        return std::nullopt;
    const std::string path(rest);
    // folderIdentity sees the path only up to a NUL, so a path holding one would be checked as one
    // folder and returned as another.
    if (!path.starts_with('/') || path.find('\0') != std::string::npos)
        return std::nullopt;
    const auto current = folderIdentity(path);
    if (!current || current->device != stored.device || current->inode != stored.inode)
        return std::nullopt;
    // A creation time known both then and now must match.
    if (created != "-" && current->created != "-" && current->created != created)
        return std::nullopt;
    return path;
}

bool FolderBookmark::startAccessing(const std::string&) {
    return true;
}

void FolderBookmark::stopAccessing(const std::string&) {}

} // namespace pictavo::settings
