// The settings store: a user domain kept in the user's settings file and a
// registration domain of fallback values that lives only as long as the
// process. Reads take the user's value, else the registered one, else empty.
//
// Every method is safe to call from any thread: the batch run reads while the
// windows write, and each read sees a value either before or after a write.
// Callers read at the moment of use and keep no copies, so a change made in
// one window governs the next read anywhere.
#pragma once

#include "settings/SettingsValue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo::settings {

class UserDefaults {
  public:
    // The one store of the process, on SettingsPaths::userSettingsFile().
    static UserDefaults& standardUserDefaults();

    // A store on its own settings file, read now. A missing file is an empty
    // user domain; a file that cannot be read or parsed is logged once, the
    // store starts empty, and the file is kept beside as "<name>.corrupt" when
    // the store first writes. An empty path keeps the user domain in memory.
    explicit UserDefaults(std::string filePath);

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Merges values into the registration domain; never written to disk.
    void registerDefaults(const Dictionary& values);

    // What start-up registers: shouldRunFirst = true. The window toolkit may
    // use the same dictionary as the initial values of its own settings views.
    static Dictionary startupDefaults();
    void registerStartupDefaults();

    // Registers the defaults file (SettingsPaths::defaultsFile(), or path).
    // The file is read once per store and path; later calls change nothing,
    // as registering the same values again would not. A missing or unreadable
    // file registers nothing and is logged once. Returns whether its values
    // are registered.
    bool registerDefaultsFile();
    bool registerDefaultsFile(const std::string& path);

    // The raw value, or nothing when neither domain has the key.
    std::optional<SettingsValue> objectForKey(std::string_view key) const;
    // The value as an integer (text read as its leading integer), else 0.
    std::int64_t integerForKey(std::string_view key) const;
    // Non-zero numbers and "YES"/"true"/"1" text read as true; else false.
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // Text, or a number's decimal text; nothing for data or a missing key.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Bytes, or nothing when the value is missing or not data.
    std::optional<Bytes> dataForKey(std::string_view key) const;

    // Store in the user domain, visible to every later read at once, and
    // write the settings file. Nothing removes the key.
    void setObject(std::string_view key, std::optional<SettingsValue> value);
    void setValue(std::string_view key, std::optional<SettingsValue> value) {
        setObject(key, std::move(value));
    }
    void setInteger(std::string_view key, std::int64_t value) { setObject(key, SettingsValue(value)); }
    void setBool(std::string_view key, bool value) { setObject(key, SettingsValue(value)); }
    void setDouble(std::string_view key, double value) { setObject(key, SettingsValue(value)); }
    void setString(std::string_view key, std::string value) {
        setObject(key, SettingsValue(std::move(value)));
    }
    void setData(std::string_view key, Bytes value) { setObject(key, SettingsValue(std::move(value))); }
    void removeObject(std::string_view key) { setObject(key, std::nullopt); }

    // Writes the settings file if an earlier write failed. Every set already
    // writes it; this is for callers that want to know it is on disk.
    bool synchronize();

    const std::string& filePath() const { return m_filePath; }

  private:
    const SettingsValue* find(std::string_view key) const; // under m_mutex
    bool persist();
    bool writeFile(const Dictionary& values);

    const std::string m_filePath;

    // Guards the two domains and m_generation. A plain mutex, held only for a
    // lookup or a change: a readers-first shared lock could starve the window's
    // writes while a run reads.
    mutable std::mutex m_mutex;
    Dictionary m_user;
    Dictionary m_registered;
    std::uint64_t m_generation = 0; // raised by every change of m_user

    std::mutex m_fileMutex; // serialises writes of the file and guards what follows
    std::uint64_t m_writtenGeneration = 0;
    bool m_keepBadFile = false;
    bool m_writeFailing = false;
    std::map<std::string, bool> m_defaultsFiles; // path read -> registered
};

} // namespace pictavo::settings
