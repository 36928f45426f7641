/*
 * Replaces each folder among the inputs by the drawings found in it and passes everything else
 * through untouched. The walk adds to two lists, drawings and problems, so a folder that fails
 * partway still yields what was read before the error.
 */
#include "cli/InputExpansion.h"

#include "base/DrawingNames.h"

#include <algorithm>
#include <filesystem>

namespace pictavo::cli {

namespace fs = std::filesystem;

namespace {

bool isDrawingName(const fs::path& path) {
    return isDrawingFileName(path.filename().string());
}

// Walks one folder by hand rather than with recursive_directory_iterator,
// which ends the whole walk at the first subfolder it cannot open.
void collect(const fs::path& folder, bool recursive, std::vector<std::string>& found,
             std::vector<FolderProblem>& problems) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    std::vector<fs::path> subfolders;
    // Errors of the walk itself go to ec and end this folder's loop. Those of a single entry go to
    // typeError, so that an entry whose type cannot be read is merely skipped.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        // Links to folders are not entered, since one that points back up would make the walk
        // endless.
        if (recursive && it->is_directory(typeError) && !it->is_symlink(typeError))
            subfolders.push_back(it->path());
        else if (it->is_regular_file(typeError) && isDrawingName(it->path()))
            found.push_back(it->path().string());
    }
    if (ec)
        problems.push_back({folder.string(), "Cannot read the folder: " + ec.message()});
    // Directory order is unspecified; sorting makes the problems come out in the same order each
    // time.
    std::sort(subfolders.begin(), subfolders.end());
    for (const auto& subfolder : subfolders)
        collect(subfolder, recursive, found, problems);
}

} // namespace

ExpandedInputs expandInputs(const std::vector<std::string>& inputs, bool recursive) {
    ExpandedInputs expanded;
    for (const auto& input : inputs) {
        std::error_code ec;
        if (!fs::is_directory(input, ec)) {
            expanded.drawings.push_back(input);
            continue;
        }
        std::vector<std::string> found;
        const std::size_t problemsBefore = expanded.unreadableFolders.size();
        collect(input, recursive, found, expanded.unreadableFolders);
        // A folder with a problem is not also listed as empty, because what it holds is not known.
        if (found.empty() && expanded.unreadableFolders.size() == problemsBefore)
            expanded.foldersWithoutDrawings.push_back(input);
        // Sorted by whole path within one input only, so the inputs keep their order. A drawing
        // that is named twice stays in the list twice.
        std::sort(found.begin(), found.end());
        expanded.drawings.insert(expanded.drawings.end(), found.begin(), found.end());
    }
    return expanded;
}

} // namespace pictavo::cli
