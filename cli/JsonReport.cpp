/*
 * Builds the JSON report as one object: an entry for each drawing, the folders that could not be
 * read or held nothing, and the counts. File names and messages pass through the text helpers
 * first, because a JSON string must be UTF-8 and a file name may be any bytes. Names whose exact
 * bytes matter go through putName, which keeps them in base64 beside the readable form.
 */
#include "cli/JsonReport.h"

#include <glib.h>

#include <cmath>

namespace pictavo::cli {

namespace {

bool isValidUTF8(const std::string& text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// GLib allocates the encoded text, so it is copied and then released with g_free.
std::string base64(const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text(encoded);
    g_free(encoded);
    return text;
}

// Null tells "there is none", as for the output of a failed drawing, apart from a text.
nlohmann::json nameOrNull(const std::string& name) {
    return name.empty() ? nlohmann::json() : nlohmann::json(validText(name));
}

// Each page's similarity (to four places, as a worker sends it) or why it has none, and the pages that look
// incomplete; null when the conversion was not checked.
nlohmann::json previewCheckJson(const PreviewCheck& check) {
    if (!check.ran)
        return nullptr;
    nlohmann::json pages = nlohmann::json::array();
    // Pages are numbered from 1 in the report, while the vector counts from 0.
    for (std::size_t i = 0; i < check.pages.size(); ++i) {
        const PageCheck& page = check.pages[i];
        nlohmann::json entry = {{"page", i + 1}};
        if (page.comparison == PageComparison::Compared) {
            // Rounded to four places: 0.98766 becomes 9876.6, then 9877, then 0.9877.
            entry["similarity"] = std::round(page.similarity * 10000) / 10000;
        } else {
            // The key is kept with null, so that a reader finds similarity on every page and
            // reason only where no comparison was made.
            entry["similarity"] = nullptr;
            entry["reason"] = describe(page.comparison);
        }
        pages.push_back(std::move(entry));
    }
    return {{"threshold", PreviewCheck::kThreshold},
            {"incompletePages", check.incompletePages()},
            {"pages", std::move(pages)}};
}

} // namespace

std::string validText(const std::string& text) {
    if (isValidUTF8(text))
        return text;
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// The name "caf" followed by the byte E9 is not UTF-8: key gets "caf" and U+FFFD, and keyBytes
// gets "Y2Fm6Q==". An empty name is valid UTF-8, so it gives null and no bytes.
void putName(nlohmann::json& object, const std::string& key, const std::string& name) {
    object[key] = nameOrNull(name);
    if (!isValidUTF8(name))
        object[key + "Bytes"] = base64(name);
}

// Unlike file names, font names get no base64 companion, so an invalid byte in one is only shown
// as U+FFFD.
nlohmann::json fontsJson(const std::vector<fonts::FontUse>& fonts) {
    nlohmann::json list = nlohmann::json::array();
    for (const fonts::FontUse& use : fonts)
        list.push_back({{"family", validText(use.family)},
                        {"drawnWith", validText(use.drawnWith)},
                        {"match", std::string(fonts::matchName(use.match))}});
    return list;
}

// Every item needs an entry in outcomes, since at() throws for a missing one; reportFolderRun sees
// to that before it calls. fonts may have gaps.
nlohmann::json jsonReport(const std::vector<std::shared_ptr<batch::BatchItem>>& items,
                          const batch::JobList& jobs,
                          const std::map<const batch::BatchItem*, convert::FileOutcome>& outcomes,
                          const std::map<const batch::BatchItem*, std::vector<fonts::FontUse>>& fonts,
                          const std::vector<FolderProblem>& unreadableFolders,
                          const std::vector<std::string>& emptyFolders, Framing area) {
    nlohmann::json files = nlohmann::json::array();
    int failed = 0;
    for (const auto& item : items) {
        const convert::FileOutcome& outcome = outcomes.at(item.get());
        nlohmann::json entry = nlohmann::json::object();
        putName(entry, "input", item->path);
        putName(entry, "output", outcome.output);
        entry["status"] = statusText(jobs.status(item));
        entry["error"] = nameOrNull(outcome.error);
        entry["pages"] = outcome.pages;
        // Kept to a tenth of a millisecond: 1234.56 becomes 12345.6, then 12346, then 1234.6.
        entry["milliseconds"] = std::round(outcome.milliseconds * 10) / 10;
        // The bytes of all the other files are gathered as the names are, because a bad name may
        // come last, when the earlier ones have already passed. They are written only if at least
        // one name was invalid.
        nlohmann::json others = nlohmann::json::array(), otherBytes = nlohmann::json::array();
        bool allValid = true;
        for (const auto& other : outcome.otherFiles) {
            others.push_back(validText(other));
            otherBytes.push_back(base64(other));
            allValid = allValid && isValidUTF8(other);
        }
        entry["otherFiles"] = others;
        entry["previewCheck"] = previewCheckJson(outcome.previewCheck);
        const auto used = fonts.find(item.get());
        // A drawing that is missing from the map, as a failed one is, gets an empty array and not
        // null.
        entry["fonts"] = fontsJson(used == fonts.end() ? std::vector<fonts::FontUse>{} : used->second);
        // One array in step with otherFiles, so that an index finds the bytes.
        if (!allValid)
            entry["otherFilesBytes"] = otherBytes;
        files.push_back(std::move(entry));
        // The same test as in reportFolderRun, so that the report's count agrees with the exit
        // status and the summary.
        if (jobs.status(item) != batch::BatchStatus::Done)
            ++failed;
    }
    nlohmann::json folders = nlohmann::json::array();
    for (const auto& problem : unreadableFolders) {
        nlohmann::json entry = nlohmann::json::object();
        // Folder names are file names too and keep their exact bytes; the error is only for
        // people, so validText is enough.
        putName(entry, "folder", problem.folder);
        entry["error"] = validText(problem.error);
        folders.push_back(std::move(entry));
    }
    // Folder inputs that held no drawings: nothing failed, but nothing was converted from them either.
    nlohmann::json empty = nlohmann::json::array();
    for (const auto& folder : emptyFolders) {
        nlohmann::json entry = nlohmann::json::object();
        putName(entry, "folder", folder);
        empty.push_back(std::move(entry));
    }
    // The counts cover drawings alone: with 5 items of which 2 are not Done, converted is 3 and
    // failed is 2, however many folders were unreadable.
    return {{"area", std::string(framingName(area))},
            {"files", files},
            {"converted", static_cast<int>(items.size()) - failed},
            {"failed", failed},
            {"unreadableFolders", folders},
            {"emptyFolders", empty}};
}

} // namespace pictavo::cli
