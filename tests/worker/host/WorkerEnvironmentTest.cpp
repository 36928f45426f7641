// The worker's environment: this process's, with malloc's huge pages asked for unless the user chose.
#include "worker/host/WorkerEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pictavo;

namespace {

// Entries make a round trip here: the strings become a null-terminated array of pointers,
// WorkerEnvironment is built from it, and its own array is read back up to the null and compared
// with entries(). The test compares whole lists, so order counts.
std::vector<std::string> environmentOf(std::vector<std::string> entries) {
    std::vector<char*> pointers;
    for (auto& entry : entries)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    WorkerEnvironment environment(pointers.data());
    std::vector<std::string> result;
    for (char** entry = environment.pointers(); *entry; ++entry)
        result.emplace_back(*entry);
    EXPECT_EQ(result, environment.entries());
    return result;
}

} // namespace

TEST(WorkerEnvironment, AsksForHugePagesWithoutOverridingTheUser) {
    // An existing GLIBC_TUNABLES is extended in place after a colon, an empty one gets no colon,
    // and one that already sets hugetlb, even to 0, stays as it is.
    const struct {
        std::vector<std::string> given, expected;
    } cases[] = {
        {{"HOME=/h", "LANG=C"}, {"HOME=/h", "LANG=C", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
        {{"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "A=b"},
         {"GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "A=b"}},
        {{"GLIBC_TUNABLES="}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
        {{"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}},
        {{}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(environmentOf(c.given), c.expected);
}
