/*
 * Gathers the images an exported text refers to and puts new references to them into the text.
 * load reads the files behind the URLs and keeps one image for equal bytes. Then either
 * writeBeside saves the images as files or embed turns them into data URIs; both fill
 * replacement_, which maps each URL to what takes its place. rewrite applies that map, so it has
 * to come last: with an empty map it returns the text unchanged.
 */
#include "ImageExport.h"

#include "ExportFiles.h"
#include "FileURL.h"
#include "Log.h"
#include "PngWriter.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <fstream>
#include <functional>
#include <iterator>

namespace pictavo::render {

namespace {

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct Kind {
    const char* mimeType;
    const char* extension;
};

// What the bytes are, whatever the store named them: libcdr hands bitmaps over as BMP and vector pattern
// fills as SVG text.
Kind sniff(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n"))
        return {"image/png", "png"};
    if (bytes.starts_with("\xff\xd8\xff"))
        return {"image/jpeg", "jpg"};
    if (bytes.starts_with("BM"))
        return {"image/bmp", "bmp"};
    if (bytes.starts_with("GIF8"))
        return {"image/gif", "gif"};
    // White space may stand before markup, so it is skipped for the SVG test. Empty input matches
    // nothing and ends up as "bin".
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    if (bytes.substr(i).starts_with("<?xml") || bytes.substr(i).starts_with("<svg"))
        return {"image/svg+xml", "svg"};
    return {"application/octet-stream", "bin"};
}

// PNG of a bitmap in another raster format; false when gdk-pixbuf cannot read it.
bool reencodeAsPNG(const std::string& bytes, std::string& png, std::string& error) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* gerror = nullptr;
    // Closing tells the loader that the data is complete, and this is where a truncated image may
    // show up as an error. A failure in either call leaves read false.
    const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()),
                                              bytes.size(), &gerror) &&
                      gdk_pixbuf_loader_close(loader, &gerror);
    // The pixbuf belongs to the loader: it is not released here, and it has to be used before the
    // loader is let go.
    GdkPixbuf* pixbuf = read ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    bool ok = false;
    // Just 8-bit samples in three channels, or four with alpha, are passed on to the encoder as
    // they lie in memory.
    if (pixbuf && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
        gdk_pixbuf_get_n_channels(pixbuf) == (gdk_pixbuf_get_has_alpha(pixbuf) ? 4 : 3)) {
        ok = PngWriter::encodeRows(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
                                   gdk_pixbuf_get_has_alpha(pixbuf), gdk_pixbuf_read_pixels(pixbuf),
                                   gdk_pixbuf_get_rowstride(pixbuf), png, error);
    } else if (gerror) {
        error = gerror->message;
    } else {
        error = "no image in the data";
    }
    // A loader has to be closed before it is released, even after bad data. The first error has
    // already been taken, so this one is not asked for.
    if (!read)
        gdk_pixbuf_loader_close(loader, nullptr);
    if (gerror)
        g_error_free(gerror);
    g_object_unref(loader);
    return ok;
}

std::string stemOf(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    // "photo.bmp" gives "photo" and "a.b.png" gives "a.b"; ".bmp" stays whole, since cutting it
    // would leave an empty name.
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

} // namespace

bool ImageExport::load(const std::vector<std::string>& urls, Encoding encoding, std::string& error) {
    // All three are cleared together: the map holds indexes into images_, and old replacements
    // would refer to images no longer held.
    images_.clear();
    imageOfURL_.clear();
    replacement_.clear();
    // Same bytes, same image: found by a hash of the bytes as saved, confirmed byte by byte against the
    // first file with that hash (read again: a match is almost always a true copy, and so rare enough).
    std::unordered_multimap<std::size_t, std::pair<std::string, std::size_t>> seen; // hash → path, image
    for (const auto& url : urls) {
        if (imageOfURL_.count(url))
            continue;
        const auto path = pathFromFileURL(url);
        std::string bytes;
        if (!path || !readWholeFile(*path, bytes)) {
            error = "Cannot read the image \"" + (path ? *path : url) + "\"";
            return false;
        }
        // Taken before any conversion to PNG, because a later match is checked against the file as
        // it is on disk.
        const std::size_t hash = std::hash<std::string_view>()(bytes);
        bool duplicate = false;
        // Different bytes can share a hash, so each candidate is compared in full. If the earlier
        // file can no longer be read, the image is simply kept as a separate one.
        for (auto [it, end] = seen.equal_range(hash); it != end && !duplicate; ++it) {
            std::string earlier;
            if (readWholeFile(it->second.first, earlier) && earlier == bytes) {
                // The URL points to the image already held, so it also shares the name taken from
                // the first URL.
                imageOfURL_[url] = it->second.second;
                duplicate = true;
            }
        }
        if (duplicate)
            continue;

        Image image;
        image.name = stemOf(lastPathComponent(url));
        Kind kind = sniff(bytes);
        const std::string_view extension = kind.extension;
        // PNG, JPEG and SVG are kept as they are. Unknown data counts as raster too, since
        // gdk-pixbuf may read formats that sniff does not recognise.
        const bool raster = extension != "svg" && extension != "png" && extension != "jpg";
        if (encoding == Encoding::PNG && raster) {
            std::string png, encodeError;
            if (reencodeAsPNG(bytes, png, encodeError)) {
                // The kind changes along with the bytes, so that the MIME type and extension saved
                // below fit the new content.
                kind = {"image/png", "png"};
                bytes = std::move(png);
            } else { // kept as it is: a reference to it still resolves, even if not every tool reads it
                logLine("error: cannot make a PNG of \"%s\": %s", path->c_str(), encodeError.c_str());
            }
        }
        image.mimeType = kind.mimeType;
        image.extension = kind.extension;
        image.bytes = std::move(bytes);
        // The size before push_back is the index the new image is about to get.
        imageOfURL_[url] = images_.size();
        seen.emplace(hash, std::make_pair(*path, images_.size()));
        images_.push_back(std::move(image));
    }
    return true;
}

bool ImageExport::writeBeside(ExportFiles& files, std::vector<std::string>& written, std::string& error) {
    std::vector<std::string> names(images_.size());
    for (std::size_t i = 0; i < images_.size(); ++i) {
        std::string temp, finalPath;
        // Not flushed one by one, as copies were not either: the text that refers to them is.
        if (!files.writeTemporary(images_[i].bytes, ExportFiles::Sync::Lazy, temp, error) ||
            !files.publishFree(temp, images_[i].name, images_[i].extension, finalPath, error))
            return false;
        written.push_back(finalPath);
        // Taken from the published path and not from the image's own name, because publishing may
        // have had to choose another name to find a free one.
        names[i] = lastPathComponent(finalPath);
    }
    // Filled after the last image is published; a failure above returns with the earlier map still
    // in place.
    replacement_.clear();
    for (const auto& [url, index] : imageOfURL_)
        replacement_[url] = names[index];
    return true;
}

void ImageExport::embed() {
    std::vector<std::string> uris(images_.size());
    for (std::size_t i = 0; i < images_.size(); ++i) {
        gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(images_[i].bytes.data()),
                                        images_[i].bytes.size());
        // A PNG becomes "data:image/png;base64," and its encoded bytes. The encoder returns a
        // string of its own, which has to be freed once copied.
        uris[i] = "data:" + images_[i].mimeType + ";base64," + base64;
        g_free(base64);
    }
    replacement_.clear();
    for (const auto& [url, index] : imageOfURL_)
        replacement_[url] = uris[index];
}

std::string ImageExport::rewrite(std::string_view text) const {
    if (replacement_.empty())
        return std::string(text);
    static constexpr std::string_view kScheme = "file://";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(kScheme); at != std::string_view::npos; at = text.find(kScheme, at)) {
        // A file URL in the text is percent-encoded, so it ends where the attribute value does.
        const std::size_t end = text.find_first_of("\"'<>) \t\n", at);
        const std::string_view url = text.substr(at, end == std::string_view::npos ? end : end - at);
        const auto it = replacement_.find(std::string(url));
        if (it == replacement_.end()) {
            // An unknown URL stays as it is: the search moves past its scheme, but from does not
            // move, so the next copy includes it.
            at += kScheme.size();
            continue;
        }
        out.append(text.substr(from, at - from));
        out += it->second;
        at += url.size();
        from = at;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace pictavo::render
