// The names an export worker's files may have: only those this process can name in advance, since a
// worker may have been taken over by the drawing it parses. The files of the main output share its name
// (NAME.svg, NAME-p1.svg … of the requested format); the images beside an SVG export are NAME-1.png …,
// one per image of the drawing at most; those beside an XHTML export keep the store's names of this
// drawing's images. No folders, and a dot-name only for a drawing named so.
#pragma once

#include "convert/FileConversion.h"

#include <set>
#include <string>

namespace pictavo {

enum class WorkerFileKind { Refused, Main, Image };

// tail receives what follows baseName in the name of a main file (".svg", "-p2.svg").
WorkerFileKind workerFileKind(const std::string& name, const std::string& baseName,
                              convert::OutputFormat format, const std::set<std::string>& storeStems,
                              std::string& tail);

// Why a file the worker sent is refused, for people (and logged): "the reader reported a file it was not
// asked for: "NAME"", the name as it can be shown.
std::string refusedWorkerFile(const std::string& name);

} // namespace pictavo
