// A drawing converted into its document text, with the image files that this conversion saved: everything
// of a drawing that needs no renderer. Drawing loads its view over one; the outputs that paint nothing are
// written from one alone.
#pragma once

#include "core/ConversionError.h"

#include <memory>
#include <string>
#include <vector>

namespace pictavo::document {

class ConvertedDrawing {
  public:
    // Converts the drawing file (support test, then parse) and takes the images this conversion saved (a
    // conversion running on another thread at the same time saves its own). Null on failure, with the
    // converter's error; the images it saved are gone again then.
    static std::unique_ptr<ConvertedDrawing> open(const std::string& path, ConversionError& error);

    // Deletes the image files it still owns.
    ~ConvertedDrawing();
    ConvertedDrawing(const ConvertedDrawing&) = delete;
    ConvertedDrawing& operator=(const ConvertedDrawing&) = delete;

    const std::string& xhtml() const { return *m_xhtml; }
    std::shared_ptr<const std::string> xhtmlData() const { return m_xhtml; }
    // File URLs of this drawing's own images, in the order they were saved.
    const std::vector<std::string>& imageURLs() const { return m_imageURLs; }
    // Hands the image files over to the caller, who deletes them; this object no longer will.
    void releaseImages() { m_ownsImages = false; }

  private:
    ConvertedDrawing() = default;

    std::shared_ptr<const std::string> m_xhtml;
    std::vector<std::string> m_imageURLs;
    bool m_ownsImages = true;
};

} // namespace pictavo::document
