// Converts one drawing into its output file(s) in a folder, or onto a stream.
#pragma once

#include "convert/OutputOptions.h"

#include <iosfwd>
#include <string>

namespace pictavo {
class CancelToken;
}

namespace pictavo::convert {

class Painter;

// One drawing into its output file(s): in this process (InProcessConverter below), in a worker
// (worker/host/WorkerExport.h), or in the in-process module that pictavo-convert loads for --no-sandbox
// (cli/ModuleConversion.h). Each program picks the one it converts with and hands it to whoever converts.
class FileConverter {
  public:
    virtual ~FileConverter() = default;

    // Never leaves a half-written file under a final name, never overwrites anything, and removes the
    // drawing's temporary images before returning (an output that refers to images gets its own copies
    // beside it). A cancelled cancel (may be null) stops the conversion: a worker is killed at once (in
    // this process the next step is not taken), its partial files are removed and the outcome says
    // stopped.
    virtual FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options,
                                    const CancelToken* cancel = nullptr) const = 0;

    // The same onto a stream, for pipelines (options.folder is not used): SVG only when the drawing has no
    // images or they are embedded, PNG only for a one-page drawing, no XHTML.
    virtual FileOutcome convertToStream(const std::string& drawingPath, const OutputOptions& options,
                                        std::ostream& out) const = 0;
};

// Both in this process, the outputs that paint handed to painter: what the worker runs, and the unsafe
// --no-sandbox. baseName names the outputs (the drawing's own name, which the worker is told).
FileOutcome convertFileInProcess(const std::string& drawingPath, const std::string& baseName,
                                 const OutputOptions& options, const Painter& painter,
                                 const CancelToken* cancel = nullptr);
FileOutcome convertToStreamInProcess(const std::string& drawingPath, const OutputOptions& options,
                                     const Painter& painter, std::ostream& out);

// The conversion in this process, as a FileConverter. painter must outlive it.
class InProcessConverter final : public FileConverter {
  public:
    explicit InProcessConverter(const Painter& painter) : m_painter(painter) {}
    FileOutcome convertFile(const std::string& drawingPath, const OutputOptions& options,
                            const CancelToken* cancel = nullptr) const override;
    FileOutcome convertToStream(const std::string& drawingPath, const OutputOptions& options,
                                std::ostream& out) const override;

  private:
    const Painter& m_painter;
};

// Why a drawing cannot be read, told by its type and permissions alone; empty when it can. (FileChecks.cpp)
std::string checkReadable(const std::string& path);
// Why folder cannot take outputs; empty when it can.
std::string checkFolder(const std::string& folder);

} // namespace pictavo::convert
