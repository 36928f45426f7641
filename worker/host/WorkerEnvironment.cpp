/*
 * Copies the given environment into strings of its own, adds the huge page tunable unless a choice
 * is already there, and builds a null-terminated pointer array over them.
 */
#include "worker/host/WorkerEnvironment.h"

namespace pictavo {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES=";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";

} // namespace

WorkerEnvironment::WorkerEnvironment(char** environment) {
    bool tunablesSeen = false;
    for (char** entry = environment; entry && *entry; ++entry) {
        std::string text = *entry;
        // An entry "GLIBC_TUNABLES=a=1" gets ":glibc.malloc.hugetlb=1" appended; one with an empty
        // value gets it without the colon.
        if (text.rfind(kTunables, 0) == 0) {
            tunablesSeen = true;
            // A choice of the user's about huge pages stays as it is.
            if (text.find("glibc.malloc.hugetlb=") == std::string::npos)
                text += (text.size() > std::char_traits<char>::length(kTunables) ? ":" : "") +
                        std::string(kHugePages);
        }
        m_entries.push_back(std::move(text));
    }
    if (!tunablesSeen)
        m_entries.push_back(std::string(kTunables) + kHugePages);
    // Pointers are taken only once m_entries is complete, since its growth could move the strings
    // and leave earlier pointers dangling.
    for (auto& entry : m_entries)
        m_pointers.push_back(entry.data());
    m_pointers.push_back(nullptr);
}

} // namespace pictavo
