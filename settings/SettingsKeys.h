// The names, types and fixed values of every setting, defined in this one place.
#pragma once

#include "settings/SettingsValue.h"

#include <array>
#include <string_view>

namespace pictavo::settings {

// Output format: 0 SVG, 1 PDF, 2 PNG, 3 Text. Written as an integer.
inline constexpr std::string_view kFormat = "format";
// State of the copy-to-folder check box, 0 off, 1 on; any non-zero value reads as on.
inline constexpr std::string_view kCopyFilesToFolder = "copyFilesToFolder";
// The folder of the preferences window and the output folder dialog; the batch run never reads it.
inline constexpr std::string_view kOutputFolder = "output_folder";
// The batch output folder as shown, or the placeholder text.
inline constexpr std::string_view kDFolder = "DFolder";
// The folder text shown before the output settings sheet opened, or the placeholder text.
inline constexpr std::string_view kOLDFolder = "OLDFolder";
// The placeholder text, shown when the sheet is confirmed with the copy switch off.
inline constexpr std::string_view kNEWFolder = "NEWFolder";
// The last component of the chosen output folder; nothing reads it.
inline constexpr std::string_view kONLYFolder = "ONLYFolder";
// The batch output folder's bookmark (FolderBookmark); absent when none is chosen.
inline constexpr std::string_view kBookmark = "Bookmark";
// Running total of drawings queued in the batch window, kept across runs.
inline constexpr std::string_view kTotalFile = "TotalFile";
// Registered as true at start-up; nothing consults it.
inline constexpr std::string_view kShouldRunFirst = "shouldRunFirst";
// The drawings opened last, newest first (RecentDrawings).
inline constexpr std::string_view kRecentDrawings = "RecentDrawings";

// Our own settings, supplied by the defaults file: the folder that the batch
// window's reset to defaults bookmarks ("~/" stands for the home folder) and
// the web pages that menus and dialogs open.
inline constexpr std::string_view kDefaultOutputFolder = "DefaultOutputFolder";
inline constexpr std::string_view kHomePageURL = "HomePageURL";
inline constexpr std::string_view kFeedbackPageURL = "FeedbackPageURL";
inline constexpr std::string_view kTutorialPageURL = "TutorialPageURL";
inline constexpr std::string_view kHelpPageURL = "HelpPageURL";
inline constexpr std::string_view kRatingPageURL = "RatingPageURL";
inline constexpr std::string_view kTwitterPageURL = "TwitterPageURL";
inline constexpr std::string_view kFacebookPageURL = "FacebookPageURL";
inline constexpr std::string_view kWelcomePageURL = "WelcomePageURL";
inline constexpr std::string_view kOtherAppPage1URL = "OtherAppPage1URL";
inline constexpr std::string_view kOtherAppPage2URL = "OtherAppPage2URL";
inline constexpr std::string_view kOtherAppPage3URL = "OtherAppPage3URL";
inline constexpr std::string_view kOtherAppStorePageURL = "OtherAppStorePageURL";

// Limits of each conversion worker, read when a conversion starts: address space in MiB (registered
// as half of the physical memory), wall time in seconds (120) and everything it may hand back in MiB
// (4096). A value of 0 or less reads as the registered default.
inline constexpr std::string_view kWorkerMemoryLimitMiB = "WorkerMemoryLimitMiB";
inline constexpr std::string_view kWorkerTimeLimitSeconds = "WorkerTimeLimitSeconds";
inline constexpr std::string_view kWorkerOutputLimitMiB = "WorkerOutputLimitMiB";

// Framing of the batch outputs: 0 each page cropped to its content, 1 each page its whole page rectangle
// (Framing). Written as an integer; a missing or unknown value reads as 0.
inline constexpr std::string_view kOutputArea = "OutputArea";
// Whether the viewer shows each page as the whole page rectangle (View ▸ Whole Page) instead of cropped to
// its content; applies to the next drawing opened.
inline constexpr std::string_view kViewerWholePage = "ViewerWholePage";
// Whether viewer windows show the page sidebar (View ▸ Side Pane), as it was last chosen.
inline constexpr std::string_view kViewerSidePane = "ViewerSidePane";

// Where the viewer left each of the most recent drawings (RememberedPlaces).
inline constexpr std::string_view kViewerPlaces = "ViewerPlaces";

// The values of kFormat.
inline constexpr std::int64_t kFormatSVG = 0;
inline constexpr std::int64_t kFormatPDF = 1;
inline constexpr std::int64_t kFormatPNG = 2;
inline constexpr std::int64_t kFormatText = 3;

// Stored in the folder keys when no output folder is chosen; never a path.
inline constexpr std::string_view kPlaceholderFolderText = "SPECIFY OUTPUT FOLDER";

struct KeyInfo {
    std::string_view name;
    ValueType type;
};

// Every key with the type its writers store.
inline constexpr std::array kAllKeys{
    KeyInfo{kFormat, ValueType::Integer},
    KeyInfo{kCopyFilesToFolder, ValueType::Integer},
    KeyInfo{kOutputFolder, ValueType::String},
    KeyInfo{kDFolder, ValueType::String},
    KeyInfo{kOLDFolder, ValueType::String},
    KeyInfo{kNEWFolder, ValueType::String},
    KeyInfo{kONLYFolder, ValueType::String},
    KeyInfo{kBookmark, ValueType::Data},
    KeyInfo{kTotalFile, ValueType::Integer},
    KeyInfo{kShouldRunFirst, ValueType::Bool},
    KeyInfo{kRecentDrawings, ValueType::Data},
    KeyInfo{kDefaultOutputFolder, ValueType::String},
    KeyInfo{kHomePageURL, ValueType::String},
    KeyInfo{kFeedbackPageURL, ValueType::String},
    KeyInfo{kTutorialPageURL, ValueType::String},
    KeyInfo{kHelpPageURL, ValueType::String},
    KeyInfo{kRatingPageURL, ValueType::String},
    KeyInfo{kTwitterPageURL, ValueType::String},
    KeyInfo{kFacebookPageURL, ValueType::String},
    KeyInfo{kWelcomePageURL, ValueType::String},
    KeyInfo{kOtherAppPage1URL, ValueType::String},
    KeyInfo{kOtherAppPage2URL, ValueType::String},
    KeyInfo{kOtherAppPage3URL, ValueType::String},
    KeyInfo{kOtherAppStorePageURL, ValueType::String},
    KeyInfo{kWorkerMemoryLimitMiB, ValueType::Integer},
    KeyInfo{kWorkerTimeLimitSeconds, ValueType::Integer},
    KeyInfo{kWorkerOutputLimitMiB, ValueType::Integer},
    KeyInfo{kOutputArea, ValueType::Integer},
    KeyInfo{kViewerWholePage, ValueType::Bool},
    KeyInfo{kViewerSidePane, ValueType::Bool},
    KeyInfo{kViewerPlaces, ValueType::Data},
};

} // namespace pictavo::settings
