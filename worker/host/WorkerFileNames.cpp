// Checking each name an export worker gives a file against the names this process expects
// (WorkerFileNames.h).
#include "worker/host/WorkerFileNames.h"
#include "worker/wire/Refusal.h"

#include "base/Log.h"
#include "base/PrintableText.h"

#include <string_view>

namespace pictavo {

namespace {

// The image files an export writes beside its text: what ImageExport makes of the store's bytes.
bool isImageExtension(std::string_view extension) {
    for (const char* known : {".png", ".jpg", ".bmp", ".gif", ".svg", ".bin"})
        if (extension == known)
            return true;
    return false;
}

const char* formatExtension(convert::OutputFormat format) {
    switch (format) {
    case convert::OutputFormat::SVG:
        return ".svg";
    case convert::OutputFormat::PDF:
        return ".pdf";
    case convert::OutputFormat::PNG:
        return ".png";
    case convert::OutputFormat::XHTML:
        return ".xhtml";
    case convert::OutputFormat::Text:
        return ".txt";
    }
    return "";
}

// Digits without a leading zero, as the exports number pages and images: the number, or 0.
std::size_t numberIn(std::string_view digits) {
    if (digits.empty() || digits.size() > 9 || digits.front() == '0')
        return 0;
    std::size_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    return number;
}

bool isMainFile(const std::string& name, const std::string& baseName, convert::OutputFormat format,
                std::string& tail) {
    if (name.size() <= baseName.size() || name.compare(0, baseName.size(), baseName) != 0)
        return false;
    tail = name.substr(baseName.size());
    const std::string_view extension = formatExtension(format);
    if (!tail.ends_with(extension))
        return false;
    const std::string_view page = std::string_view(tail).substr(0, tail.size() - extension.size());
    // The text is one file, never one per page.
    return page.empty() ||
           (format != convert::OutputFormat::Text && page.starts_with("-p") && numberIn(page.substr(2)) > 0);
}

bool isSvgImage(const std::string& name, const std::string& baseName, std::size_t images) {
    if (name.size() <= baseName.size() + 1 || name.compare(0, baseName.size(), baseName) != 0 ||
        name[baseName.size()] != '-')
        return false;
    const std::string_view rest = std::string_view(name).substr(baseName.size() + 1);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::size_t number = numberIn(rest.substr(0, dot));
    return number > 0 && number <= images && isImageExtension(rest.substr(dot));
}

bool isStoreImage(const std::string& name, const std::set<std::string>& storeStems) {
    const auto dot = name.find('.');
    return dot != std::string::npos && storeStems.count(name.substr(0, dot)) > 0 &&
           isImageExtension(std::string_view(name).substr(dot));
}

} // namespace

WorkerFileKind workerFileKind(const std::string& name, const std::string& baseName,
                              convert::OutputFormat format, const std::set<std::string>& storeStems,
                              std::string& tail) {
    // Checked first, whatever the names below would say: one file directly in the folder.
    if (name.empty() || name.size() > 255 || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
        return WorkerFileKind::Refused;
    if (isMainFile(name, baseName, format, tail))
        return WorkerFileKind::Main;
    if ((format == convert::OutputFormat::SVG && isSvgImage(name, baseName, storeStems.size())) ||
        (format == convert::OutputFormat::XHTML && isStoreImage(name, storeStems)))
        return WorkerFileKind::Image;
    return WorkerFileKind::Refused;
}

std::string refusedWorkerFile(const std::string& name) {
    const std::string message = refusalText(Refusal::FileNotAskedFor, 0, printableText(name, 200));
    logLine("error: %s", message.c_str());
    return message;
}

} // namespace pictavo
