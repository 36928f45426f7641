// The output settings that the batch converter's dialogs edit (format, framing, the copy-to-folder switch
// and a folder), as one model over the settings store. A dialog shows what the model shows and hands it
// the user's actions; the model makes the store writes, in the order they are made, and the log lines.
// Every action stores at once: no dialog keeps a copy to commit or discard.
//
// Two forms edit two independent descriptions of the output folder, which must not be merged:
// - Sheet: the batch window's output settings sheet edits "DFolder" and its bookmark (where the batch
//   run writes). It registers the defaults file before each group of accesses and logs as it goes.
// - Preferences: the preferences window and the output folder dialog edit "output_folder", relying on the
//   registration the batch window made at launch, and log only going up a folder.
#pragma once

#include "base/Framing.h"
#include "settings/UserDefaults.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pictavo::settings {

class OutputSettings {
  public:
    enum class Form { Sheet, Preferences };

    // What the sheet's folder field puts in front of the folder it shows.
    static constexpr std::string_view kSheetFolderPrefix = "   ";

    // Read from the store now, as the dialog's window loads.
    OutputSettings(UserDefaults& store, Form form);

    // The framing stored under "OutputArea"; anything but 1 is content.
    static Framing storedFraming(const UserDefaults& store);

    Form form() const { return m_form; }

    // What the dialog shows: the format entry to select (nothing when none stands for the stored value),
    // the framing, whether copies go to a folder (the folder controls are enabled with it), and the
    // folder's text (the sheet's with its prefix, or the placeholder text once the switch went off).
    std::optional<std::int64_t> format() const { return m_format; }
    Framing framing() const { return m_framing; }
    bool copiesToFolder() const { return m_copiesToFolder; }
    const std::string& folderText() const { return m_folderText; }

    // Reads everything again, as when the window loads.
    void reload();

    // A format entry chosen: 0 SVG, 1 PDF, 2 PNG.
    void selectFormat(std::int64_t format);
    void selectFraming(Framing framing);
    // The copy switch clicked. In the sheet, turning it off clears the output folder: DFolder, OLDFolder
    // and NEWFolder hold the placeholder text and the bookmark goes.
    void setCopiesToFolder(bool on);
    // An item chosen in a folder panel; a file stands for its folder. Returns the folder shown and
    // stored, or nothing (and nothing changes) when the item does not exist.
    std::optional<std::string> chooseFolder(const std::string& path);
    // The three below are the preferences form's; the sheet's form ignores them.
    // The folder field edited: every text is stored as it is typed.
    void typeFolder(const std::string& text);
    // output_folder becomes its parent folder. Nothing when none is stored.
    std::optional<std::string> goUp();
    // The folder shown becomes the stored output_folder again (it may have changed in another window).
    void apply();

  private:
    void loadFormat();
    std::string storedText(std::string_view key) const;
    std::string sheetFolderText(const std::string& folder) const;

    UserDefaults& m_store;
    const Form m_form;
    std::optional<std::int64_t> m_format;
    Framing m_framing = Framing::Content;
    bool m_copiesToFolder = false;
    std::string m_folderText;
};

} // namespace pictavo::settings
