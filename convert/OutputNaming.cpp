/*
 * Takes the last extension off a drawing's file name, giving the stem for its outputs.
 */
#include "convert/OutputNaming.h"

#include "base/FileURL.h"
#include "base/FileWriting.h"
#include "base/Log.h"

namespace pictavo::convert {

std::string outputBaseName(const std::string& drawingPath) {
    std::string name = lastPathComponent(drawingPath);
    const auto dot = name.rfind('.');
    // A leading dot starts no extension: ".cdr" stays whole rather than becoming empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

} // namespace pictavo::convert
