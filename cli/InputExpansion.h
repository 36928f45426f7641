// Turns the command line's inputs into the list of drawings to convert.
#pragma once

#include <string>
#include <vector>

namespace pictavo::cli {

struct FolderProblem {
    std::string folder;
    std::string error; // for people
};

struct ExpandedInputs {
    std::vector<std::string> drawings;
    std::vector<FolderProblem> unreadableFolders; // the run fails when there is any
    std::vector<std::string> foldersWithoutDrawings;
};

// A folder stands for the .cdr files in it, in name order (with recursive,
// those of its subfolders too, without following links to folders); anything
// else is taken as a drawing, so that a missing or unsuitable one fails on its
// own, like any other. A folder that cannot be read is recorded and the walk
// goes on with the rest.
ExpandedInputs expandInputs(const std::vector<std::string>& inputs, bool recursive);

} // namespace pictavo::cli
