// A drawing's own images as one export writes them: each distinct image once (same bytes, one file, every
// reference pointing at it), either beside the exported text or inside it as data: URIs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pictavo::document {

class ExportFiles;

class ImageExport {
  public:
    enum class Encoding {
        AsSaved, // the bytes the image store holds (the converted page as it was)
        PNG,     // bitmaps re-encoded as PNG, which every SVG tool reads (BMP is not among SVG's formats)
    };

    // Reads the files behind urls (file URLs of the image store, as the converted text refers to them).
    // False with a message when one cannot be read. Distinct bitmaps are re-encoded side by side, one
    // thread per core. Copies of a loaded export share its images, so one load can serve several exports.
    bool load(const std::vector<std::string>& urls, Encoding encoding, std::string& error);

    // Distinct images.
    std::size_t count() const { return m_images ? m_images->size() : 0; }

    // Writes every distinct image into the export's folder under a free name (the store's own name, the
    // extension that fits the bytes) and makes references point at that bare name. Returns the paths.
    bool writeBeside(ExportFiles& files, std::vector<std::string>& written, std::string& error);

    // For images named after the export: every distinct image in a temporary file of files, in the order
    // the conversion saved them, with the tail of its name after the export's stem ("-1.png", "-2.svg" …).
    bool writeTemporaries(ExportFiles& files, std::vector<std::string>& temps,
                          std::vector<std::string>& tails, std::string& error) const;
    // Then, once the names are chosen: references point at the bare file names, one per distinct image.
    void referTo(const std::vector<std::string>& fileNames);
    // Makes references data: URIs instead.
    void embed();

    // text with every reference to one of the images replaced as chosen above; other text unchanged.
    std::string rewrite(std::string_view text) const;

    // Whether embed() chose the references.
    bool isEmbedded() const { return m_embedded; }
    // The distinct image a file URL of the text refers to, when it is one of them.
    const std::size_t* imageOf(std::string_view url) const;
    // What a reference to image index becomes (a bare name or a data: URI); empty before either choice.
    const std::string& reference(std::size_t index) const;

  private:
    struct Image {
        std::string name;     // the store's file name without extension
        std::string bytes;    // as they will be written
        std::string mimeType; // of bytes
        std::string extension;
        const char* pixbufLoader = nullptr; // the one gdk-pixbuf loader that reads bytes, if any
    };

    std::shared_ptr<const std::vector<Image>> m_images;
    std::shared_ptr<const std::unordered_map<std::string, std::size_t>> m_imageOfURL;
    std::vector<std::string> m_references; // per image: what a reference to it becomes
    bool m_embedded = false;
};

} // namespace pictavo::document
