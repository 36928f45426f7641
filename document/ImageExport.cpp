#include "document/ImageExport.h"

#include "base/FileURL.h"
#include "base/Log.h"
#include "core/ImageReferences.h"
#include "document/ExportFiles.h"
#include "document/PixbufLibrary.h"
#include "images/ImageKind.h"
#include "images/PngRowEncoder.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

namespace pictavo::document {

namespace {

// Whole blocks rather than char by char through stream iterators: bitmaps run to many megabytes.
bool readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::error_code sizeError;
    if (const auto size = std::filesystem::file_size(path, sizeError); !sizeError)
        bytes.reserve(size);
    std::array<char, 1 << 16> block;
    while (in.read(block.data(), block.size()) || in.gcount() > 0)
        bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
    return !in.bad();
}

// What the bytes are, whatever the store named them. The store keeps nothing else, but a file of an
// earlier run or put there by hand is still written, as it is.
ImageKind kindOf(std::string_view bytes) {
    return imageKindOf(bytes).value_or(ImageKind{"application/octet-stream", "bin", nullptr});
}

// PNG of a bitmap in another raster format, read by the one loader of its kind (never by one gdk-pixbuf
// guesses among all it has); false when that loader cannot read it.
bool reencodeAsPNG(const std::string& bytes, const char* loaderName, std::string& png, std::string& error) {
    const PixbufLibrary* pixbufs = PixbufLibrary::open(error);
    if (!pixbufs)
        return false;
    GError* gerror = nullptr;
    GdkPixbufLoader* loader = loaderName ? pixbufs->loaderNewWithType(loaderName, &gerror) : nullptr;
    if (!loader) {
        error = gerror ? gerror->message : "no reader for this kind of image";
        if (gerror)
            pixbufs->errorFree(gerror);
        return false;
    }
    const bool read =
        pixbufs->loaderWrite(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &gerror) &&
        pixbufs->loaderClose(loader, &gerror);
    GdkPixbuf* pixbuf = read ? pixbufs->loaderGetPixbuf(loader) : nullptr;
    bool ok = false;
    if (pixbuf && pixbufs->bitsPerSample(pixbuf) == 8 &&
        pixbufs->channels(pixbuf) == (pixbufs->hasAlpha(pixbuf) ? 4 : 3)) {
        ok = PngRowEncoder::encode(pixbufs->width(pixbuf), pixbufs->height(pixbuf), pixbufs->hasAlpha(pixbuf),
                                   pixbufs->readPixels(pixbuf), pixbufs->rowstride(pixbuf), png, error);
    } else if (gerror) {
        error = gerror->message;
    } else {
        error = "no image in the data";
    }
    if (!read)
        pixbufs->loaderClose(loader, nullptr);
    if (gerror)
        pixbufs->errorFree(gerror);
    pixbufs->objectUnref(loader);
    return ok;
}

std::string stemOf(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

} // namespace

bool ImageExport::load(const std::vector<std::string>& urls, Encoding encoding, std::string& error) {
    m_images.reset();
    m_imageOfURL.reset();
    m_references.clear();
    m_embedded = false;
    auto images = std::make_shared<std::vector<Image>>();
    auto imageOfURL = std::make_shared<std::unordered_map<std::string, std::size_t>>();
    std::vector<std::string> paths; // of each distinct image, for the log
    // Same bytes, same image: found by a hash of the bytes as saved, confirmed byte by byte against the
    // first file with that hash (read again: a match is almost always a true copy, and so rare enough).
    std::unordered_multimap<std::size_t, std::pair<std::string, std::size_t>> seen; // hash → path, image
    for (const auto& url : urls) {
        if (imageOfURL->count(url))
            continue;
        const auto path = pathFromFileURL(url);
        std::string bytes;
        if (!path || !readWholeFile(*path, bytes)) {
            error = "Cannot read the image \"" + (path ? *path : url) + "\"";
            return false;
        }
        const std::size_t hash = std::hash<std::string_view>()(bytes);
        bool duplicate = false;
        for (auto [it, end] = seen.equal_range(hash); it != end && !duplicate; ++it) {
            std::string earlier;
            if (readWholeFile(it->second.first, earlier) && earlier == bytes) {
                (*imageOfURL)[url] = it->second.second;
                duplicate = true;
            }
        }
        if (duplicate)
            continue;

        Image image;
        image.name = stemOf(lastPathComponent(url));
        const ImageKind kind = kindOf(bytes);
        image.mimeType = kind.mimeType;
        image.extension = kind.extension;
        image.pixbufLoader = kind.pixbufLoader;
        image.bytes = std::move(bytes);
        (*imageOfURL)[url] = images->size();
        seen.emplace(hash, std::make_pair(*path, images->size()));
        paths.push_back(*path);
        images->push_back(std::move(image));
    }

    if (encoding == Encoding::PNG) {
        // Each bitmap on its own, so they share out over the cores; the rest of the work is reading files.
        auto reencode = [&](std::size_t i) {
            Image& image = (*images)[i];
            const std::string_view extension = image.extension;
            if (extension == "svg" || extension == "png" || extension == "jpg")
                return;
            std::string png, encodeError;
            if (reencodeAsPNG(image.bytes, image.pixbufLoader, png, encodeError)) {
                image.mimeType = "image/png";
                image.extension = "png";
                image.bytes = std::move(png);
            } else { // kept as it is: a reference to it still resolves, even if not every tool reads it
                logLine("error: cannot make a PNG of \"%s\": %s", paths[i].c_str(), encodeError.c_str());
            }
        };
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < images->size(); i = next++)
                reencode(i);
        };
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t helpers =
            std::min(images->size(), cores) - std::min<std::size_t>(images->size(), 1);
        std::vector<std::thread> threads;
        try {
            for (std::size_t t = 0; t < helpers; ++t)
                threads.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to spare: the ones running and this one do it all.
        }
        work();
        for (auto& thread : threads)
            thread.join();
    }
    m_images = std::move(images);
    m_imageOfURL = std::move(imageOfURL);
    return true;
}

bool ImageExport::writeBeside(ExportFiles& files, std::vector<std::string>& written, std::string& error) {
    std::vector<std::string> names(count());
    for (std::size_t i = 0; i < count(); ++i) {
        const Image& image = (*m_images)[i];
        std::string temp, finalPath;
        // Not flushed one by one, as copies were not either: the text that refers to them is.
        if (!files.writeTemporary(image.bytes, ExportFiles::Sync::Lazy, temp, error) ||
            !files.publishFree(temp, image.name, image.extension, finalPath, error))
            return false;
        written.push_back(finalPath);
        names[i] = lastPathComponent(finalPath);
    }
    referTo(names);
    return true;
}

bool ImageExport::writeTemporaries(ExportFiles& files, std::vector<std::string>& temps,
                                   std::vector<std::string>& tails, std::string& error) const {
    for (std::size_t i = 0; i < count(); ++i) {
        const Image& image = (*m_images)[i];
        temps.emplace_back();
        tails.push_back("-" + std::to_string(i + 1) + "." + image.extension);
        if (!files.writeTemporary(image.bytes, ExportFiles::Sync::Lazy, temps.back(), error))
            return false;
    }
    return true;
}

void ImageExport::referTo(const std::vector<std::string>& fileNames) {
    m_references.clear();
    for (const auto& name : fileNames)
        m_references.push_back(ImageReferences::bareReference(name));
    m_embedded = false;
}

void ImageExport::embed() {
    std::vector<std::string> uris(count());
    for (std::size_t i = 0; i < count(); ++i) {
        const Image& image = (*m_images)[i];
        gchar* base64 =
            g_base64_encode(reinterpret_cast<const guchar*>(image.bytes.data()), image.bytes.size());
        uris[i] = "data:" + image.mimeType + ";base64," + base64;
        g_free(base64);
    }
    m_references = std::move(uris);
    m_embedded = true;
}

const std::size_t* ImageExport::imageOf(std::string_view url) const {
    if (!m_imageOfURL)
        return nullptr;
    const auto it = m_imageOfURL->find(std::string(url));
    return it == m_imageOfURL->end() ? nullptr : &it->second;
}

const std::string& ImageExport::reference(std::size_t index) const {
    static const std::string none;
    return index < m_references.size() ? m_references[index] : none;
}

std::string ImageExport::rewrite(std::string_view text) const {
    if (m_references.empty())
        return std::string(text);
    static constexpr std::string_view kScheme = "file://";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(kScheme); at != std::string_view::npos; at = text.find(kScheme, at)) {
        // A file URL in the text is percent-encoded, so it ends where the attribute value does.
        const std::size_t end = text.find_first_of("\"'<>) \t\n", at);
        const std::string_view url = text.substr(at, end == std::string_view::npos ? end : end - at);
        const std::size_t* index = imageOf(url);
        if (!index) {
            at += kScheme.size();
            continue;
        }
        out.append(text.substr(from, at - from));
        out += m_references[*index];
        at += url.size();
        from = at;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace pictavo::document
