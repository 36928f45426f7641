#include "core/TMPManager.h"

#include "base/FileURL.h"
#include "base/FileWriting.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "images/ImageKind.h"

#include <uuid/uuid.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace pictavo {

namespace {

constexpr const char* kStorePrefix = "pictavo-";

// The temporary folder is shared between users on Linux, so the store keeps
// its files in a folder of its own that nobody else can read or plant files in.
// Locked for as long as this process lives, so that the first store made after
// a process was killed takes away the folder it left.
LockedFolder makePrivateDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string parent = (base && *base) ? base : "/tmp";
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    LockedFolder::reclaimAbandoned(parent, kStorePrefix);
    LockedFolder folder = LockedFolder::make(parent, kStorePrefix);
    if (!folder)
        logLine("error: cannot create the image folder in %s: %s", parent.c_str(), std::strerror(errno));
    return folder;
}

std::string newUUID() {
    uuid_t uuid;
    uuid_generate_random(uuid);
    char text[37];
    uuid_unparse_upper(uuid, text);
    return text;
}

struct RemoteStore {
    std::string directory;
    TMPManager::RemoteSaver saver;
};

RemoteStore& remoteStore() {
    static RemoteStore store;
    return store;
}

} // namespace

TMPManager& TMPManager::sharedManager() {
    static TMPManager manager; // initialised once, thread-safe
    return manager;
}

void TMPManager::useRemoteStore(std::string directory, RemoteSaver saver) {
    remoteStore() = RemoteStore{std::move(directory), std::move(saver)};
}

TMPManager::TMPManager() {
    if (remoteStore().saver) {
        m_directory = remoteStore().directory;
        m_remoteSaver = remoteStore().saver;
    } else {
        m_lock = makePrivateDirectory();
        m_directory = m_lock.path();
        m_owner = ::getpid();
    }
}

TMPManager::~TMPManager() {
    if (!m_remoteSaver && !m_directory.empty() && m_owner == ::getpid())
        ::rmdir(m_directory.c_str());
}

std::optional<std::string> TMPManager::saveImage(const unsigned char* bytes, std::size_t length,
                                                 const void* sender) {
    if (m_directory.empty())
        return std::nullopt;
    const std::string_view data(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    // Whatever else comes (from a worker taken over by its drawing, say) would reach a decoder that
    // guesses what it is: it is never saved, and the drawing shows without it.
    const auto kind = imageKindOf(data);
    if (!kind) {
        logLine("error: refused an image of %zu bytes that is none of the kinds kept", data.size());
        return std::nullopt;
    }
    if (m_remoteSaver)
        return recordRemote(m_remoteSaver(bytes, data.size()), sender);
    // Named for what it holds, so that a reader that goes by the name takes it for what it is.
    const std::string path = m_directory + "/" + newUUID() + "." + kind->extension;
    std::string error;
    {
        std::shared_lock hold(m_folderMutex);
        if (m_held)
            return std::nullopt;
        if (!writeFileAtomically(path, data, false, error)) {
            logLine("error: %s", error.c_str());
            return std::nullopt;
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_savedPaths.insert(path);
    }
    std::string url = fileURLFromPath(path);
    Notification notification{kTMPManagerDidSavedFileNotification, sender, {{kTMPManagerFilePathKey, url}}};
    NotificationCenter::defaultCenter().post(notification);
    return url;
}

void TMPManager::removeFolderAndHold() {
    std::unique_lock hold(m_folderMutex);
    m_held = true;
    if (m_remoteSaver || m_directory.empty())
        return;
    // No file is made from here on, but a conversion that is done may still be removing its own images: a
    // file gone between listing and removal stops remove_all, which is then run again over what is left.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::error_code ec;
        std::filesystem::remove_all(m_directory, ec);
        if (ec != std::errc::no_such_file_or_directory)
            return;
    }
}

std::optional<std::string> TMPManager::recordRemote(std::optional<std::string> url, const void* sender) {
    if (!url)
        return std::nullopt;
    if (const auto path = pathFromFileURL(*url)) {
        std::lock_guard lock(m_mutex);
        m_savedPaths.insert(*path);
    }
    Notification notification{kTMPManagerDidSavedFileNotification, sender, {{kTMPManagerFilePathKey, *url}}};
    NotificationCenter::defaultCenter().post(notification);
    return url;
}

std::unordered_set<std::string> TMPManager::fileURLs() const {
    std::lock_guard lock(m_mutex);
    std::unordered_set<std::string> urls;
    urls.reserve(m_savedPaths.size());
    for (const auto& path : m_savedPaths)
        urls.insert(fileURLFromPath(path));
    return urls;
}

void TMPManager::copyImagesToFolder(const std::string& folder) const {
    std::vector<std::string> paths;
    {
        std::lock_guard lock(m_mutex);
        paths.assign(m_savedPaths.begin(), m_savedPaths.end());
    }
    namespace fs = std::filesystem;
    for (const auto& path : paths) {
        std::error_code ec;
        const fs::path destination = fs::path(folder) / fs::path(path).filename();
        fs::copy_file(path, destination, fs::copy_options::none, ec);
        if (ec)
            logLine("error: cannot copy \"%s\" to \"%s\": %s", path.c_str(), destination.c_str(),
                    ec.message().c_str());
    }
}

} // namespace pictavo
