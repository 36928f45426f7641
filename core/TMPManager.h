// The image temp store: bitmaps and fill images of converted drawings live
// as files in a private temporary folder, so that the SVG text refers to
// them by file URL instead of embedding them.
#pragma once

#include "base/LockedFolder.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <sys/types.h>
#include <unordered_set>

namespace pictavo {

// Posted, synchronously on the saving thread, after each saved image. The
// sender is the conversion that saved it; "FilePath" holds the file URL.
inline constexpr const char* kTMPManagerDidSavedFileNotification = "com.test.Pictavo.TMPManagerDidSavedFile";
inline constexpr const char* kTMPManagerFilePathKey = "FilePath";

class TMPManager {
  public:
    // The one store of the process, created on first use. Thread-safe.
    static TMPManager& sharedManager();

    // For a conversion worker, before the first use of the store: images are saved by the process that
    // started it, into its folder (saver answers with the file URL, or nothing), and this process only
    // records and announces them.
    using RemoteSaver = std::function<std::optional<std::string>(const unsigned char*, std::size_t)>;
    static void useRemoteStore(std::string directory, RemoteSaver saver);

    // Writes the bytes to a new file named after a fresh UUID with the extension of their kind, records it
    // and posts the image-saved notification with the given sender. Returns the file URL text, or nothing
    // when the file could not be written or the bytes are none of the kinds of image kept
    // (images/ImageKind.h): those are refused and logged.
    std::optional<std::string> saveImage(const unsigned char* bytes, std::size_t length,
                                         const void* sender = nullptr);

    // The file URL texts of every file saved so far.
    std::unordered_set<std::string> fileURLs() const;

    // Copies every saved file into folder under its own name, never replacing
    // a file; each failure is logged and the rest are still copied.
    void copyImagesToFolder(const std::string& folder) const;

    // The private folder the images are written to (created with mode 0700);
    // empty when it could not be created. Making it removes the folders of processes that were killed
    // before they could remove their own.
    const std::string& directory() const { return m_directory; }

    // For a run that is being stopped: removes the folder with everything in it, once no save is half-way
    // through, and refuses every later save, so that nothing recreates a file in it.
    void removeFolderAndHold();

    // Removes the process's own folder when it is empty (a folder with images in it is some output's).
    ~TMPManager();

  private:
    TMPManager();
    std::optional<std::string> recordRemote(std::optional<std::string> url, const void* sender);

    std::string m_directory;
    LockedFolder m_lock; // held for the process's life: a later process knows the folder is in use
    pid_t m_owner = -1;  // the process that made m_directory; a forked copy leaves it alone
    RemoteSaver m_remoteSaver;
    mutable std::mutex m_mutex;
    std::unordered_set<std::string> m_savedPaths;
    // Saves write under a shared hold; removeFolderAndHold takes it alone.
    std::shared_mutex m_folderMutex;
    bool m_held = false;
};

} // namespace pictavo
