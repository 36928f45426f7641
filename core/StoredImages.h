// The image files one conversion saved into the store, shared by whoever still reads them: the document
// that shows the drawing and every export of it still running. The files go when the last owner lets go,
// so that closing a document never pulls them from under an export.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace pictavo {

class StoredImages {
  public:
    StoredImages() = default;
    // Removes every file recorded.
    ~StoredImages();
    StoredImages(const StoredImages&) = delete;
    StoredImages& operator=(const StoredImages&) = delete;

    // Records a file URL the conversion saved (any thread).
    void add(std::string url);
    // The file URLs, in the order they were saved.
    std::vector<std::string> urls() const;

  private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_urls;
};

} // namespace pictavo
