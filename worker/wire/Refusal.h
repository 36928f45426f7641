// Why the parent refuses what a child sent it: one reason each, and one table of the texts people are
// told, so that whoever checks a refusal (the tests among them) names its reason rather than its English.
#pragma once

#include <cstdint>
#include <string>

namespace pictavo {

enum class Refusal {
    MakesNoSense,     // a message of no known type, out of turn, or that does not decode
    LargerThanKind,   // a message longer than its type may be (number: its length in bytes)
    MoreThanOutput,   // more bytes than the output limit allows (number: the limit in bytes)
    TooManyImages,    // more images than a drawing may have (worker::kMostImages)
    ImagesNotTaken,   // the answer to an image could not be sent: the child is gone
    TooManyFiles,     // more files than an export may make (number: the most)
    CheckBeyondPages, // a conversion check of more pages than the conversion has
    NoResult,         // the child ended without sending its result
    FileNotWritten,   // a finished export names a file the child never sent
    NoOutput,         // a finished export names no file at all
    MoreThanPng,      // more PNG bytes than a thumbnail may have (number: the most)
    FileNotAskedFor,  // a file name outside the names the export may make (name: the name, made printable)
};

// What people are told: "the reader sent a message that makes no sense", "gave back more than 3 MiB" …
// number is the figure the reason names, where it names one; name the file it names.
std::string refusalText(Refusal reason, std::uint64_t number = 0, const std::string& name = {});

} // namespace pictavo
