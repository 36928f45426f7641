/*
 * Finds the picture a drawing stores for a page, reads it within size limits and decodes it into a
 * StoredPreview. A structured stream is read by member name in zipMember(), and any other stream
 * is walked chunk by chunk in riffDisplay(). Both hand the decoder's result to decoded(), and
 * failures are built by problem(), so a caller gets either an image marked None or a kind with a
 * reason. The methods are const but move the position of the one shared stream, so calls on the
 * same stream must not overlap.
 */
#include "previews/StoredPreviews.h"

#include "images/BmpDecoder.h"
#include "images/PngDecoder.h"
#include "previews/BoundedReading.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace pictavo {

namespace {

// Exactly count bytes at offset, or false.
bool readAt(librevenge::RVNGInputStream& stream, long offset, std::size_t count, std::string& bytes) {
    if (stream.seek(offset, librevenge::RVNG_SEEK_SET) != 0)
        return false;
    bytes.clear();
    // A stream may deliver fewer bytes than asked for, so the rest is requested until count is
    // reached. A read that yields nothing ends the loop as a failure, which leaves a partial
    // result in bytes.
    while (bytes.size() < count) {
        unsigned long got = 0;
        const unsigned char* data = stream.read(count - bytes.size(), got);
        if (!data || got == 0)
            return false;
        bytes.append(reinterpret_cast<const char*>(data), got);
    }
    return true;
}

StoredPreview problem(PreviewProblem kind, std::string reason) {
    StoredPreview preview;
    preview.problem = kind;
    preview.reason = std::move(reason);
    return preview;
}

// The error text is ready before the outcome is known, and it is dropped when there is an image.
// The side limits are applied here to the decoded image because BmpDecoder, unlike PngDecoder, is
// not given them.
StoredPreview decoded(RgbaImage image, const std::string& error, PreviewFraming framing) {
    if (image.isNull())
        return problem(PreviewProblem::Unusable, error);
    if (image.width > StoredPreviews::kMostSide || image.height > StoredPreviews::kMostSide)
        return problem(PreviewProblem::Unusable, "preview of absurd dimensions");
    StoredPreview preview;
    preview.image = std::move(image);
    preview.framing = framing;
    preview.problem = PreviewProblem::None;
    return preview;
}

} // namespace

const char* describe(PreviewProblem problem) {
    switch (problem) {
    case PreviewProblem::None:
        return "";
    case PreviewProblem::Absent:
        return "no stored preview";
    case PreviewProblem::Unusable:
        break;
    }
    // Unusable ends up here, and so does a number outside the enumeration that was cast to it.
    return "no usable preview";
}

StoredPreviews::StoredPreviews(librevenge::RVNGInputStream& drawing) : m_drawing(drawing) {}

StoredPreview StoredPreviews::page(int page) const {
    if (page < 1)
        return problem(PreviewProblem::Absent, "no such page");
    if (m_drawing.isStructured()) {
        const std::string number = std::to_string(page);
        return zipMember("previews/page" + number + ".png", "metadata/thumbnails/page" + number + ".bmp",
                         PreviewFraming::Page, "no stored preview of page " + number);
    }
    if (page == 1)
        return riffDisplay();
    return problem(PreviewProblem::Absent, "no stored preview of page " + std::to_string(page));
}

StoredPreview StoredPreviews::thumbnail() const {
    if (!m_drawing.isStructured())
        return problem(PreviewProblem::Absent, "no stored thumbnail");
    return zipMember("previews/thumbnail.png", "metadata/thumbnails/thumbnail.bmp", PreviewFraming::Thumbnail,
                     "no stored thumbnail");
}

StoredPreview StoredPreviews::zipMember(const std::string& pngName, const std::string& bmpName,
                                        PreviewFraming framing, const std::string& absent) const {
    // The PNG is tried first, and the first member that exists decides the result: a damaged PNG
    // is reported as Unusable and the BMP is not tried in its place.
    for (const bool png : {true, false}) {
        const std::string& name = png ? pngName : bmpName;
        if (!m_drawing.existsSubStream(name.c_str()))
            continue;
        std::unique_ptr<librevenge::RVNGInputStream> member(m_drawing.getSubStreamByName(name.c_str()));
        std::string bytes;
        if (!member)
            return problem(PreviewProblem::Unusable, name + " cannot be read");
        if (!readUpTo(*member, kMostMemberBytes, bytes))
            return problem(PreviewProblem::Unusable,
                           name + " is larger than " + std::to_string(kMostMemberBytes >> 20) + " MiB");
        std::string error;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        RgbaImage image;
        // PngDecoder enforces the limits itself. For a BMP the width at byte 18 and the height at
        // byte 22 are checked before decoding, hence the minimum of 26 bytes. They are compared as
        // unsigned, so a negative height such as -256 reads as 4294967040 and is refused.
        if (png)
            image = PngDecoder::decode(data, bytes.size(), kMostSide, kMostPixels, error);
        else if (bytes.size() >= 26 && le32(data + 18) <= static_cast<std::uint32_t>(kMostSide) &&
                 le32(data + 22) <= static_cast<std::uint32_t>(kMostSide))
            image = BmpDecoder::decode(data, bytes.size(), error);
        else
            error = "not a BMP picture of a sensible size";
        return decoded(std::move(image), name + ": " + error, framing);
    }
    return problem(PreviewProblem::Absent, absent);
}

// The display chunk sits among the first top-level chunks of the RIFF form: a 4-byte field, then a
// BITMAPINFOHEADER, its palette and its pixels.
StoredPreview StoredPreviews::riffDisplay() const {
    std::string bytes;
    if (!readAt(m_drawing, 0, 12, bytes) || bytes.compare(0, 4, "RIFF") != 0)
        return problem(PreviewProblem::Absent, "not a RIFF drawing");
    // The first chunk follows the 12 bytes of "RIFF", the form's size and its type.
    long offset = 12;
    for (int chunk = 0; chunk < 64; ++chunk) {
        if (!readAt(m_drawing, offset, 8, bytes))
            break;
        const std::uint32_t size = le32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4);
        if (bytes.compare(0, 4, "DISP") != 0) {
            // Skips the 8-byte chunk header, the data and the pad byte that keeps chunks at even
            // offsets: a size of 5 advances by 8 + 5 + 1 = 14.
            offset += 8 + static_cast<long>(size) + (size & 1);
            continue;
        }
        // The lower bound covers the 4-byte field and a 40-byte header, so the fixed header fields
        // read below lie inside bytes. The upper bound is checked before the data is read into
        // memory.
        if (size < 4 + 40 || size > kMostMemberBytes || !readAt(m_drawing, offset + 8, size, bytes))
            return problem(PreviewProblem::Unusable, "display chunk of a bad size");
        // Give the bitmap back its file header, which says where the pixels start.
        const auto* dib = reinterpret_cast<const unsigned char*>(bytes.data()) + 4;
        const std::uint32_t headerSize = le32(dib);
        const std::uint32_t bits = dib[14] | (dib[15] << 8);
        // The palette size decides where the pixels start. Up to 8 bits, a count of 0 or one too
        // large means a full palette, 256 entries at 8 bits; above 8 bits no palette is counted.
        std::uint32_t colours = le32(dib + 32);
        if (bits <= 8 && (colours == 0 || colours > (1u << bits)))
            colours = 1u << bits;
        if (bits > 8)
            colours = 0;
        const std::size_t dibSize = size - 4;
        std::string file(14, '\0');
        // Computed in 64 bits so that a huge headerSize cannot wrap round and pass the check
        // below. An 8-bit picture with a 40-byte header and a full palette gives 14 + 40 + 4 * 256
        // = 1078.
        const std::uint64_t pixelOffset = 14 + std::uint64_t(headerSize) + 4 * std::uint64_t(colours);
        const std::uint64_t fileSize = 14 + std::uint64_t(dibSize);
        file[0] = 'B';
        file[1] = 'M';
        // Both values are stored in little-endian order, the file size at byte 2 and the pixel
        // offset at byte 10. Values that do not fit are refused right after this loop.
        for (int i = 0; i < 4; ++i) {
            file[2 + i] = static_cast<char>((fileSize >> (8 * i)) & 0xff);
            file[10 + i] = static_cast<char>((pixelOffset >> (8 * i)) & 0xff);
        }
        if (headerSize < 40 || headerSize > dibSize || pixelOffset > fileSize)
            return problem(PreviewProblem::Unusable, "display chunk with a bad bitmap header");
        const std::int64_t width = static_cast<std::int32_t>(le32(dib + 4));
        // A negative height marks rows stored from the top down, so only its magnitude is limited.
        const std::int64_t height = static_cast<std::int32_t>(le32(dib + 8));
        if (width <= 0 || width > kMostSide || height == 0 || height > kMostSide || height < -kMostSide)
            return problem(PreviewProblem::Unusable, "display picture of absurd dimensions");
        file.append(bytes, 4, std::string::npos);
        std::string error;
        RgbaImage image =
            BmpDecoder::decode(reinterpret_cast<const unsigned char*>(file.data()), file.size(), error);
        return decoded(std::move(image), "display chunk: " + error, PreviewFraming::Drawing);
    }
    return problem(PreviewProblem::Absent, "no display chunk");
}

} // namespace pictavo
