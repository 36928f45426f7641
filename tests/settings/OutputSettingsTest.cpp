// The output settings model of the settings windows: what each action writes to the settings file and
// logs, in both forms, and the framing choice through the store.
#include "settings/OutputSettings.h"
#include "base/LogObserver.h"
#include "settings/OutputFolderSettings.h"
#include "settings/PropertyList.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

using namespace pictavo::settings;
using pictavo::Framing;
namespace fs = std::filesystem;

namespace {

using Form = OutputSettings::Form;
using Values = std::map<std::string, std::string>;
using Lines = std::vector<std::string>;
const std::string kPlaceholder(kPlaceholderFolderText);

// A store on a scratch settings file with a defaults file that supplies "format" 1 and a "DFolder", and an
// output folder Out holding a drawing. Texts may say $OUT for the folder's path.
struct Scene {
    Scene() : store((scratch / "settings.plist").string()) {
        fs::create_directory(out);
        testsupport::writeFile(out / "Logo.cdr", "x");
        testsupport::writeFile(
            scratch / "Defaults.plist",
            PropertyList::serialize({{std::string(kFormat), 1}, {std::string(kDFolder), "/from/defaults"}}));
        setenv("PICTAVO_DEFAULTS_FILE", (scratch / "Defaults.plist").c_str(), 1);
    }
    ~Scene() { unsetenv("PICTAVO_DEFAULTS_FILE"); }

    std::string expand(std::string text) const {
        for (auto at = text.find("$OUT"); at != std::string::npos; at = text.find("$OUT"))
            text.replace(at, 4, out.string());
        return text;
    }
    // The user's values as written to the settings file: what the actions stored, and only that.
    Values written() const {
        Dictionary values;
        std::string error;
        if (fs::exists(scratch / "settings.plist")) {
            EXPECT_TRUE(PropertyList::readFile((scratch / "settings.plist").string(), values, error))
                << error;
        }
        Values texts;
        for (const auto& [key, value] : values)
            texts[key] = value.data() ? "<bookmark>" : value.toText().value_or("?");
        return texts;
    }

    testsupport::ScratchFolder scratch;
    fs::path out = scratch / "Out";
    UserDefaults store;
};

// The keys whose written value differs between two snapshots; a removed key reads "(none)".
Values changes(const Values& before, const Values& after) {
    Values changed;
    for (const auto& [key, value] : after)
        if (auto old = before.find(key); old == before.end() || old->second != value)
            changed[key] = value;
    for (const auto& [key, value] : before)
        if (!after.count(key))
            changed[key] = "(none)";
    return changed;
}

// Collects what is logged while it lives.
struct LogLines {
    LogLines() {
        pictavo::setLogObserver([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { pictavo::setLogObserver({}); }
    Lines lines;
};

struct Case {
    const char* what;
    Form form;
    std::function<void(UserDefaults&, Scene&)> given; // the store before the dialog opens
    std::function<void(OutputSettings&, Scene&)> action;
    Values writes; // $OUT expanded
    Lines log;     // $OUT expanded; $BOOKMARK is the stored bookmark as the logs show it
    std::string shownFolder;
};

void nothing(UserDefaults&, Scene&) {}

} // namespace

TEST(OutputSettings, EachActionWritesAndLogsWhatItsDialogDoes) {
    const Case cases[] = {
        // Opening: the sheet registers the defaults file and logs its entry; the preferences form relies
        // on the registration made at launch and logs nothing.
        {"sheet opens",
         Form::Sheet,
         nothing,
         [](OutputSettings& m, Scene&) { m.reload(); },
         {},
         {"PDF Format is Selected!"},
         "   /from/defaults"},
        {"preferences open",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene&) { m.reload(); },
         {},
         {},
         ""},
        {"sheet: format",
         Form::Sheet,
         nothing,
         [](OutputSettings& m, Scene&) { m.selectFormat(2); },
         {{"format", "2"}},
         {"tag 2", "PNG Format is Selected!"},
         "   /from/defaults"},
        {"preferences: format",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene&) { m.selectFormat(1); },
         {{"format", "1"}},
         {},
         ""},
        {"sheet: whole pages",
         Form::Sheet,
         nothing,
         [](OutputSettings& m, Scene&) { m.selectFraming(Framing::Page); },
         {{"OutputArea", "1"}},
         {},
         "   /from/defaults"},
        {"preferences: content",
         Form::Preferences,
         [](UserDefaults& s, Scene&) { s.setInteger(kOutputArea, 1); },
         [](OutputSettings& m, Scene&) { m.selectFraming(Framing::Content); },
         {{"OutputArea", "0"}},
         {},
         ""},
        // The sheet's switch off clears the batch output folder; on again shows the placeholder it stored.
        {"sheet: switch off",
         Form::Sheet,
         [](UserDefaults& s, Scene& sc) {
             s.setInteger(kCopyFilesToFolder, 1);
             OutputFolderSettings::choose(s, sc.out.string());
         },
         [](OutputSettings& m, Scene&) { m.setCopiesToFolder(false); },
         {{"copyFilesToFolder", "0"},
          {"DFolder", kPlaceholder},
          {"OLDFolder", kPlaceholder},
          {"NEWFolder", kPlaceholder},
          {"Bookmark", "(none)"}},
         {"Bookmark is nil - from resetFolder", "(from resetFolder) Bookmark : (null)"},
         kPlaceholder},
        {"sheet: switch on",
         Form::Sheet,
         [](UserDefaults& s, Scene&) { s.setString(kDFolder, kPlaceholder); },
         [](OutputSettings& m, Scene&) { m.setCopiesToFolder(true); },
         {{"copyFilesToFolder", "1"}},
         {},
         "   " + kPlaceholder},
        {"preferences: switch off",
         Form::Preferences,
         [](UserDefaults& s, Scene&) {
             s.setInteger(kCopyFilesToFolder, 1);
             s.setString(kOutputFolder, "/srv/out");
         },
         [](OutputSettings& m, Scene&) { m.setCopiesToFolder(false); },
         {{"copyFilesToFolder", "0"}},
         {},
         "/srv/out"},
        // A chosen file stands for its folder: the sheet stores the folder with its bookmark, the
        // preferences form output_folder alone.
        {"sheet: folder chosen",
         Form::Sheet,
         nothing,
         [](OutputSettings& m, Scene& sc) { m.chooseFolder((sc.out / "Logo.cdr").string()); },
         {{"DFolder", "$OUT"}, {"Bookmark", "<bookmark>"}, {"ONLYFolder", "Out"}},
         {"s $OUT", "Bookmark : $BOOKMARK", "Folder Ismi : Out"},
         "   $OUT"},
        {"preferences: folder chosen",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene& sc) { m.chooseFolder((sc.out / "Logo.cdr").string()); },
         {{"output_folder", "$OUT"}},
         {},
         "$OUT"},
        {"sheet: a folder that is gone",
         Form::Sheet,
         nothing,
         [](OutputSettings& m, Scene& sc) { m.chooseFolder((sc.out / "gone").string()); },
         {},
         {},
         "   /from/defaults"},
        {"preferences: a folder that is gone",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene& sc) { m.chooseFolder((sc.out / "gone").string()); },
         {},
         {},
         ""},
        // Typing, going up and applying are the preferences form's.
        {"preferences: typing",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene&) { m.typeFolder("/t"); },
         {{"output_folder", "/t"}},
         {},
         ""},
        {"sheet: typing",
         Form::Sheet,
         nothing,
         [](OutputSettings& m, Scene&) { m.typeFolder("/t"); },
         {},
         {},
         "   /from/defaults"},
        {"preferences: up",
         Form::Preferences,
         [](UserDefaults& s, Scene&) { s.setString(kOutputFolder, "/a/b"); },
         [](OutputSettings& m, Scene&) { m.goUp(); },
         {{"output_folder", "/a"}},
         {"/a"},
         "/a"},
        {"preferences: up from the top",
         Form::Preferences,
         [](UserDefaults& s, Scene&) { s.setString(kOutputFolder, "/"); },
         [](OutputSettings& m, Scene&) { m.goUp(); },
         {},
         {"/"},
         "/"},
        {"preferences: up with no folder",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene&) { m.goUp(); },
         {},
         {},
         ""},
        {"preferences: apply",
         Form::Preferences,
         nothing,
         [](OutputSettings& m, Scene&) {
             m.typeFolder("/typed");
             m.apply();
         },
         {{"output_folder", "/typed"}},
         {},
         "/typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.given(scene.store, scene);
        OutputSettings model(scene.store, c.form);
        const Values before = scene.written();
        Lines logged;
        {
            LogLines log;
            c.action(model, scene);
            logged = log.lines;
        }
        Values expectedWrites;
        for (const auto& [key, value] : c.writes)
            expectedWrites[key] = scene.expand(value);
        EXPECT_EQ(changes(before, scene.written()), expectedWrites);
        Lines expectedLog;
        const std::string bookmark = OutputFolderSettings::describe(scene.store.dataForKey(kBookmark));
        for (const std::string& line : c.log) {
            std::string text = scene.expand(line);
            if (const auto at = text.find("$BOOKMARK"); at != std::string::npos)
                text.replace(at, 9, bookmark);
            expectedLog.push_back(text);
        }
        EXPECT_EQ(logged, expectedLog);
        EXPECT_EQ(model.folderText(), scene.expand(c.shownFolder));
    }
}

TEST(OutputSettings, FormatShownFollowsTheStoreAndAnUnknownValueSelectsNoRow) {
    const struct {
        std::optional<std::int64_t> stored;
        Form form;
        std::optional<std::int64_t> shown;
    } cases[] = {
        {std::nullopt, Form::Preferences, 0}, // the defaults file is not registered by this form
        {std::nullopt, Form::Sheet, 1},       // it is by the sheet's
        {2, Form::Preferences, 2},
        {2, Form::Sheet, 2},
        {7, Form::Preferences, std::nullopt},
        {7, Form::Sheet, std::nullopt},
    };
    for (const auto& c : cases) {
        Scene scene;
        if (c.stored)
            scene.store.setInteger(kFormat, *c.stored);
        EXPECT_EQ(OutputSettings(scene.store, c.form).format(), c.shown) << c.stored.value_or(-1);
    }

    // A row chosen, then a value no row stands for stored elsewhere: the rows show none when reloaded.
    Scene scene;
    OutputSettings model(scene.store, Form::Preferences);
    model.selectFormat(1);
    EXPECT_EQ(model.format(), 1);
    scene.store.setInteger(kFormat, 9);
    model.reload();
    EXPECT_EQ(model.format(), std::nullopt);
}

TEST(OutputSettings, FramingRoundTripsThroughTheStoreAndUnknownValuesReadAsContent) {
    Scene scene;
    EXPECT_EQ(OutputSettings::storedFraming(scene.store), Framing::Content) << "nothing stored";
    OutputSettings sheet(scene.store, Form::Sheet);
    EXPECT_EQ(sheet.framing(), Framing::Content);
    sheet.selectFraming(Framing::Page);
    EXPECT_EQ(scene.store.integerForKey(kOutputArea), 1);

    // Another window and a fresh store on the same file read it back.
    EXPECT_EQ(OutputSettings(scene.store, Form::Preferences).framing(), Framing::Page);
    UserDefaults reread((scene.scratch / "settings.plist").string());
    EXPECT_EQ(OutputSettings::storedFraming(reread), Framing::Page);

    for (const std::int64_t stored : {2, -1, 100}) {
        scene.store.setInteger(kOutputArea, stored);
        EXPECT_EQ(OutputSettings::storedFraming(scene.store), Framing::Content) << stored;
    }
    scene.store.setString(kOutputArea, "1");
    EXPECT_EQ(OutputSettings::storedFraming(scene.store), Framing::Page) << "text read as its integer";
}
