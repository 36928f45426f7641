/*
 * Holds what a dialog shows in members and writes the user's actions through to the store. The
 * form fixed at construction decides which folder key an action touches, DFolder for the sheet or
 * output_folder for the preferences, and whether the defaults file is registered first. reload
 * fills all the members; after that an action updates only those it affects. The sheet's folder
 * writes are left to OutputFolderSettings, which keeps the bookmark in step with the text.
 */
#include "settings/OutputSettings.h"

#include "base/Log.h"
#include "settings/OutputFolderPaths.h"
#include "settings/OutputFolderSettings.h"
#include "settings/SettingsKeys.h"

namespace pictavo::settings {

namespace {
// A null name is how loadFormat and selectFormat learn that no entry stands for a value.
const char* formatName(std::int64_t format) {
    switch (format) {
    case kFormatSVG:
        return "SVG";
    case kFormatPDF:
        return "PDF";
    case kFormatPNG:
        return "PNG";
    case kFormatText:
        return "Text";
    default:
        return nullptr;
    }
}
} // namespace

OutputSettings::OutputSettings(UserDefaults& store, Form form) : m_store(store), m_form(form) {
    reload();
}

Framing OutputSettings::storedFraming(const UserDefaults& store) {
    return store.integerForKey(kOutputArea) == static_cast<std::int64_t>(Framing::Page) ? Framing::Page
                                                                                        : Framing::Content;
}

std::string OutputSettings::storedText(std::string_view key) const {
    return m_store.stringForKey(key).value_or(std::string());
}

std::string OutputSettings::sheetFolderText(const std::string& folder) const {
    return std::string(kSheetFolderPrefix) + folder;
}

void OutputSettings::reload() {
    loadFormat();
    if (m_form == Form::Sheet) {
        m_store.registerDefaultsFile();
        m_folderText = sheetFolderText(storedText(kDFolder));
    } else {
        m_folderText = storedText(kOutputFolder);
    }
    m_copiesToFolder = m_store.integerForKey(kCopyFilesToFolder) != 0;
    m_framing = storedFraming(m_store);
    if (m_form == Form::Preferences)
        m_store.synchronize();
}

void OutputSettings::loadFormat() {
    if (m_form == Form::Sheet)
        m_store.registerDefaultsFile();
    const std::int64_t format = m_store.integerForKey(kFormat);
    const char* name = formatName(format);
    if (!name) {
        // The sheet keeps its entry; the preferences rows show that none stands for the value.
        if (m_form == Form::Preferences)
            m_format.reset();
        return;
    }
    if (m_form == Form::Sheet)
        logLine("%s Format is Selected!", name);
    m_format = format;
}

void OutputSettings::selectFormat(std::int64_t format) {
    if (m_form == Form::Sheet)
        m_store.registerDefaultsFile();
    m_store.setInteger(kFormat, format);
    m_store.synchronize();
    if (m_form == Form::Sheet) {
        logLine("tag %ld", static_cast<long>(format));
        // The sheet reads the value back from the store, so a value without a name is stored but
        // leaves m_format at the previous entry; the preferences form empties m_format instead.
        loadFormat();
    } else {
        m_format = formatName(format) ? std::optional(format) : std::nullopt;
    }
}

void OutputSettings::selectFraming(Framing framing) {
    if (m_form == Form::Sheet)
        m_store.registerDefaultsFile();
    m_store.setInteger(kOutputArea, static_cast<std::int64_t>(framing));
    m_store.synchronize();
    m_framing = framing;
}

void OutputSettings::setCopiesToFolder(bool on) {
    m_store.setInteger(kCopyFilesToFolder, on ? 1 : 0);
    m_store.synchronize();
    m_copiesToFolder = on;
    // The switch is stored in both forms, but only the sheet ties the folder to it.
    if (m_form != Form::Sheet)
        return;
    if (on) {
        // Turning the switch off wrote the placeholder into DFolder, so off and then on shows the
        // prefixed placeholder and not the folder chosen earlier.
        m_folderText = sheetFolderText(storedText(kDFolder));
    } else {
        m_folderText = std::string(kPlaceholderFolderText);
        OutputFolderSettings::clearSheetForm(m_store);
    }
}

std::optional<std::string> OutputSettings::chooseFolder(const std::string& path) {
    if (m_form == Form::Sheet) {
        // choose has done the store writes by the time it returns, so only the shown text is left
        // to update; on nothing it stays as it was.
        auto folder = OutputFolderSettings::choose(m_store, path);
        if (folder)
            m_folderText = sheetFolderText(*folder);
        return folder;
    }
    // A path that is gone by now is not stored: it could not take the copies.
    auto folder = OutputFolderPaths::folderForChosenItem(path);
    if (!folder)
        return std::nullopt;
    m_folderText = *folder;
    m_store.setString(kOutputFolder, *folder);
    m_store.synchronize();
    return folder;
}

void OutputSettings::typeFolder(const std::string& text) {
    if (m_form != Form::Preferences)
        return;
    // m_folderText is left alone here; apply or reload brings the typed text into it from the
    // store.
    m_store.setString(kOutputFolder, text);
    m_store.synchronize();
}

std::optional<std::string> OutputSettings::goUp() {
    if (m_form != Form::Preferences)
        return std::nullopt;
    // Starts from the stored folder, not from m_folderText, so text typed since the last reload
    // counts. Repeated calls take "/a/b" to "/a", then to "/", where it stays.
    const std::optional<std::string> folder = m_store.stringForKey(kOutputFolder);
    if (!folder)
        return std::nullopt;
    std::string parent = OutputFolderPaths::parentPath(*folder);
    m_folderText = parent;
    m_store.setString(kOutputFolder, parent);
    m_store.synchronize();
    logLine("%s", parent.c_str());
    return parent;
}

void OutputSettings::apply() {
    if (m_form != Form::Preferences)
        return;
    m_folderText = storedText(kOutputFolder);
    m_store.synchronize();
}

} // namespace pictavo::settings
