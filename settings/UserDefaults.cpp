/*
 * Keeps settings in two dictionaries, the user's values and the registered fallbacks, and looks a
 * key up in the first before the second. A change goes into m_user under m_mutex, raises
 * m_generation and then runs persist, which copies the dictionary and hands the copy to writeFile.
 * File work happens under m_fileMutex, so a reader waits for a lookup or a copy but not for the
 * disk. Where both mutexes are held, m_fileMutex is taken first; taking them the other way round
 * could deadlock.
 */
#include "settings/UserDefaults.h"

#include "base/FileWriting.h"
#include "base/Log.h"
#include "settings/PropertyList.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace pictavo::settings {

namespace {
// Creates the folders of path's parent, private to the user as the XDG rules ask.
bool makeParentFolders(const std::string& path, std::string& error) {
    // The search starts at 1 to skip the root slash, and what follows the last slash is not
    // created: "/a/b/c" makes "/a", then "/a/b". Parents come first because mkdir makes one level
    // only.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        // EEXIST is the normal case for folders made by an earlier run or by another process in
        // the meantime.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "Cannot create \"" + folder + "\": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
} // namespace

UserDefaults& UserDefaults::standardUserDefaults() {
    static UserDefaults store(SettingsPaths::userSettingsFile());
    return store;
}

UserDefaults::UserDefaults(std::string filePath) : m_filePath(std::move(filePath)) {
    if (m_filePath.empty())
        return;
    struct stat info {};
    // Only ENOENT counts as a first run. Another stat failure, such as a folder that may not be
    // searched, goes on to readFile so that it is reported.
    if (::stat(m_filePath.c_str(), &info) != 0 && errno == ENOENT)
        return; // a first run
    std::string error;
    if (!PropertyList::readFile(m_filePath, m_user, error)) {
        logLine("Settings file %s cannot be read (%s); starting without saved settings", m_filePath.c_str(),
                error.c_str());
        // Drops whatever a failed read may have put in, so the store does not start with half of a
        // file.
        m_user.clear();
        m_keepBadFile = true;
    }
}

void UserDefaults::registerDefaults(const Dictionary& values) {
    std::lock_guard lock(m_mutex);
    // Merges key by key: a later registration replaces an earlier value, and keys it does not name
    // stay. m_generation is left alone, as these values are not part of the file.
    for (const auto& [key, value] : values)
        m_registered.insert_or_assign(key, value);
}

Dictionary UserDefaults::startupDefaults() {
    return Dictionary{{std::string(kShouldRunFirst), SettingsValue(true)}};
}

void UserDefaults::registerStartupDefaults() {
    registerDefaults(startupDefaults());
}

bool UserDefaults::registerDefaultsFile() {
    const std::string path = SettingsPaths::defaultsFile();
    if (path.empty()) {
        // The empty path serves as the key that remembers the message was logged. The lock ends
        // with this block; the overload called below takes the same non-recursive mutex.
        std::lock_guard lock(m_fileMutex);
        if (m_defaultsFiles.emplace(std::string(), false).second)
            logLine("No defaults file found; settings fall back to empty values");
        return false;
    }
    return registerDefaultsFile(path);
}

bool UserDefaults::registerDefaultsFile(const std::string& path) {
    // Held until the values are registered, so a second caller with the same path waits and a true
    // answer means they can already be read. A failed read is remembered too and not tried again.
    std::lock_guard lock(m_fileMutex);
    if (const auto tried = m_defaultsFiles.find(path); tried != m_defaultsFiles.end())
        return tried->second;
    Dictionary values;
    std::string error;
    const bool read = PropertyList::readFile(path, values, error);
    m_defaultsFiles.emplace(path, read);
    if (!read) {
        logLine("Defaults file %s cannot be read: %s", path.c_str(), error.c_str());
        return false;
    }
    registerDefaults(values);
    return true;
}

// The pointer leads into one of the maps, so callers use or copy the value before they release
// m_mutex. A user value of false or 0 is still found and hides a registered one.
const SettingsValue* UserDefaults::find(std::string_view key) const {
    if (const auto user = m_user.find(key); user != m_user.end())
        return &user->second;
    if (const auto registered = m_registered.find(key); registered != m_registered.end())
        return &registered->second;
    return nullptr;
}

std::optional<SettingsValue> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const SettingsValue* value = find(key);
    return value ? std::optional<SettingsValue>(*value) : std::nullopt;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const SettingsValue* value = find(key);
    return value ? value->toInteger() : 0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const SettingsValue* value = find(key);
    return value && value->toBool();
}

double UserDefaults::doubleForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const SettingsValue* value = find(key);
    return value ? value->toDouble() : 0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const SettingsValue* value = find(key);
    return value ? value->toText() : std::nullopt;
}

std::optional<Bytes> UserDefaults::dataForKey(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    const SettingsValue* value = find(key);
    // A user value of another type gives nothing here, even when bytes are registered under the
    // same key.
    if (!value || !value->data())
        return std::nullopt;
    return *value->data();
}

void UserDefaults::setObject(std::string_view key, std::optional<SettingsValue> value) {
    {
        std::lock_guard lock(m_mutex);
        if (value)
            m_user.insert_or_assign(std::string(key), std::move(*value));
        else if (const auto found = m_user.find(key); found != m_user.end())
            m_user.erase(found);
        else
            return;
        ++m_generation;
    }
    // Called after m_mutex is released, because persist locks it again. Removing an absent key has
    // returned above without a write.
    persist();
}

bool UserDefaults::synchronize() {
    return persist();
}

bool UserDefaults::persist() {
    if (m_filePath.empty())
        return true;
    // One writer at a time, each writing the newest values: a slow write can
    // never put older values on disk after newer ones. Readers are not held up.
    std::lock_guard fileLock(m_fileMutex);
    Dictionary values;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = m_generation;
        // Spares a write that another thread has already covered: if changes 5 and 6 come close
        // together and the first writer copies at 6, the second finds 6 written and returns. A new
        // store has 0 in both, so nothing is written before the first change.
        if (generation == m_writtenGeneration && !m_writeFailing)
            return true;
        values = m_user;
    }
    if (!writeFile(values))
        return false;
    // Records the number taken with the copy, not the current one: a change made during the write
    // has a higher number and still gets written.
    m_writtenGeneration = generation;
    return true;
}

bool UserDefaults::writeFile(const Dictionary& values) {
    std::string error;
    bool ok = makeParentFolders(m_filePath, error);
    if (ok && m_keepBadFile) {
        // The user's old settings stay on disk for a look rather than being overwritten.
        const std::string aside = m_filePath + ".corrupt";
        if (std::rename(m_filePath.c_str(), aside.c_str()) == 0) {
            logLine("Unreadable settings file kept as %s", aside.c_str());
            m_keepBadFile = false;
        } else if (errno == ENOENT) {
            m_keepBadFile = false;
        }
    }
    // Not flushed to disk: a flush per click would stall the window for tens of
    // milliseconds, and the rename alone already keeps the file whole.
    if (ok) {
        // Empty only when libxml2 cannot be loaded: the settings on disk are kept rather than emptied.
        const std::string text = PropertyList::serialize(values);
        ok = !text.empty() && writeFileAtomically(m_filePath, text, false, error);
        if (text.empty())
            error = "libxml2 cannot be loaded";
    }
    // Said once until a write succeeds again, not at every change.
    if (!ok && !m_writeFailing)
        logLine("Settings cannot be saved: %s", error.c_str());
    m_writeFailing = !ok;
    return ok;
}

} // namespace pictavo::settings
