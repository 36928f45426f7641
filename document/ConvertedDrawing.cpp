#include "document/ConvertedDrawing.h"

#include "core/CDR2SVG.h"
#include "base/FileURL.h"
#include "base/NotificationCenter.h"
#include "core/TMPManager.h"

#include <mutex>
#include <unistd.h>

namespace pictavo::render {

namespace {

void removeImages(const std::vector<std::string>& urls) {
    for (const auto& url : urls)
        if (const auto file = pathFromFileURL(url))
            ::unlink(file->c_str());
}

} // namespace

std::unique_ptr<ConvertedDrawing> ConvertedDrawing::open(const std::string& path, ConversionError& error) {
    CDR2SVG converter(path);
    // Only this conversion's images belong to the drawing: a conversion running on another thread at the
    // same time posts its own.
    std::vector<std::string> urls;
    std::mutex urlsMutex;
    auto& center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(
        kTMPManagerDidSavedFileNotification, &converter, [&](const Notification& notification) {
            const auto it = notification.userInfo.find(kTMPManagerFilePathKey);
            if (it == notification.userInfo.end())
                return;
            std::lock_guard lock(urlsMutex);
            urls.push_back(it->second);
        });
    const bool converted = converter.convertToSVG(error);
    center.removeObserver(token);
    if (!converted) {
        removeImages(urls);
        return nullptr;
    }
    std::unique_ptr<ConvertedDrawing> drawing(new ConvertedDrawing());
    drawing->m_xhtml = converter.svgData() ? converter.svgData() : std::make_shared<const std::string>();
    drawing->m_imageURLs = std::move(urls);
    return drawing;
}

ConvertedDrawing::~ConvertedDrawing() {
    if (m_ownsImages)
        removeImages(m_imageURLs);
}

} // namespace pictavo::render
