// What pictavo-convert tells once its drawings are converted: the drawings that failed or look incomplete
// and the summary on standard error, the --json report on standard output, and the exit status.
#pragma once

#include "base/Framing.h"
#include "batch/BatchItem.h"
#include "batch/JobList.h"
#include "cli/ConvertOptions.h"
#include "cli/InputExpansion.h"
#include "convert/FileConversion.h"
#include "fonts/FontReport.h"

#include <map>
#include <string>
#include <vector>

namespace pictavo::cli {

// A drawing converted without the parts the reader could not read: the output looks unlike the pictures the
// drawing carries of its pages. Converted all the same, so a warning and not an error.
void warnIfIncomplete(const std::string& path, const convert::FileOutcome& outcome);

// What draws the fonts of a converted drawing on this machine, asked of fontconfig here (never in the
// worker) when the report or -v wants it; -v prints each on standard error.
std::vector<fonts::FontUse> reportFonts(const std::string& path, const convert::FileOutcome& outcome,
                                        const ConvertOptions& commandLine);

// The report of a run into the output folder, and its exit status. items are the drawings in the order
// they were given, outcomes those of their conversions (an item without one gets an empty one).
int reportFolderRun(const std::vector<batch::BatchItemPtr>& items, const batch::JobList& jobs,
                    std::map<const batch::BatchItem*, convert::FileOutcome>& outcomes,
                    const ExpandedInputs& inputs, Framing area, const ConvertOptions& commandLine);

} // namespace pictavo::cli
