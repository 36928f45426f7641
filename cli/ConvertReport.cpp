// pictavo-convert's report of a run on standard error and, with --json, on standard output.
#include "cli/ConvertReport.h"

#include "base/PrintableText.h"
#include "cli/ConvertExitStatus.h"
#include "cli/JsonReport.h"
#include "cli/StandardDescriptors.h"
#include "previews/PreviewCheck.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace pictavo::cli {

using namespace pictavo::batch;
using namespace pictavo::convert;

// The path goes through printableText because a file name may hold control characters that a
// terminal would obey.
void warnIfIncomplete(const std::string& path, const convert::FileOutcome& outcome) {
    if (outcome.previewCheck.incomplete())
        std::fprintf(stderr, "pictavo-convert: %s: %s\n", printableText(path).c_str(),
                     incompleteText(outcome.previewCheck).c_str());
}

std::vector<fonts::FontUse> reportFonts(const std::string& path, const convert::FileOutcome& outcome,
                                        const ConvertOptions& commandLine) {
    // Resolving is skipped when neither the JSON report nor the log would use the answer, which
    // spares a plain run the fontconfig queries.
    if (outcome.fonts.empty() || (!commandLine.json && !commandLine.verbose))
        return {};
    std::vector<fonts::FontUse> uses = fonts::FontReport::resolve(outcome.fonts);
    if (commandLine.verbose)
        for (const fonts::FontUse& use : uses)
            std::fprintf(stderr, "pictavo-convert: %s: font \"%s\" drawn with %s (%s)\n",
                         printableText(path).c_str(), printableText(use.family).c_str(),
                         use.drawnWith.empty() ? "fontconfig's default"
                                               : printableText(use.drawnWith).c_str(),
                         std::string(fonts::matchName(use.match)).c_str());
    return uses;
}

// The first loop prints the problems, counts the failures and gathers the fonts, and the JSON
// report is built from what it leaves behind. It must therefore run before jsonReport.
int reportFolderRun(const std::vector<BatchItemPtr>& items, const JobList& jobs,
                    std::map<const BatchItem*, convert::FileOutcome>& outcomes, const ExpandedInputs& inputs,
                    Framing area, const ConvertOptions& commandLine) {
    int failed = 0;
    std::map<const BatchItem*, std::vector<fonts::FontUse>> fonts;
    for (const auto& item : items) {
        // operator[] adds an empty outcome for an item that has none. jsonReport later looks up
        // every item with at(), which would throw if this had not filled the gaps.
        const convert::FileOutcome& outcome = outcomes[item.get()];
        if (jobs.status(item) == BatchStatus::Done)
            fonts[item.get()] = reportFonts(item->path, outcome, commandLine);
        // Whatever is not Done counts as failed, so a drawing whose conversion never finished is
        // not passed over.
        if (jobs.status(item) != BatchStatus::Done) {
            ++failed;
            // The error may be a worker's words, and the name anything a folder holds: neither may act
            // on the terminal.
            std::fprintf(stderr, "pictavo-convert: %s: %s\n", printableText(item->path).c_str(),
                         printableText(outcome.error).c_str());
        } else {
            warnIfIncomplete(item->path, outcome);
        }
    }
    if (commandLine.json) {
        // With the replace handler, a string that is not valid UTF-8 is written with U+FFFD
        // instead of making dump throw.
        std::cout << jsonReport(items, jobs, outcomes, fonts, inputs.unreadableFolders,
                                inputs.foldersWithoutDrawings, area)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << '\n';
        // Cleared so that a cause read after the two flushes comes from them and not from some
        // earlier call.
        errno = 0;
        std::cout.flush();
        const bool flushed = std::fflush(stdout) == 0;
        const int cause = errno;
        // The stream is tested as well as the flush: a write that failed earlier leaves its mark
        // on std::cout, while the last fflush may have nothing left to write and succeed.
        if (!flushed || !std::cout) {
            std::fprintf(stderr, "pictavo-convert: cannot write the report to standard output: %s\n",
                         standardOutputClosed() ? "standard output was closed"
                         : cause != 0           ? std::strerror(cause)
                                                : "write failed");
            // A report that did not get out fails the run even when every drawing was converted.
            return kExitFailed;
        }
    }
    // The plural follows the total, not the converted count: "0 of 1 drawing", "1 of 2 drawings".
    if (!commandLine.quiet && !commandLine.json)
        std::fprintf(stderr, "Converted %zu of %zu drawing%s into %s\n", items.size() - failed, items.size(),
                     items.size() == 1 ? "" : "s", commandLine.outputFolder.c_str());
    // Read as (failed || unreadable folders) ? kExitFailed : 0. A folder that merely held no
    // drawings does not change the status.
    return failed || !inputs.unreadableFolders.empty() ? kExitFailed : 0;
}

} // namespace pictavo::cli
