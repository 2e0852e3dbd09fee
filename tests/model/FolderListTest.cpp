/*
 * Checks that a list of folder paths stays sorted and free of duplicates whatever order the paths
 * arrive in, and that each path can be looked up again. The order depends on the locale, so
 * several tests switch the whole process to a named one through TLocale and are skipped, or pass
 * over that locale, when the machine lacks it. Fill adds a batch and hands back the list's own
 * order for comparison. Paths that differ only in letter case are one entry on Windows and
 * separate entries elsewhere, which is why some checks are compiled for one platform only.
 */
#include "FolderList.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <set>
#include <string>

namespace {

// Switches the program to a locale for one test and back at its end; Ok() is false when the
// machine has no such locale.
class TLocale {
public:
    // The current name is copied into a string before the switch, because setlocale may reuse the
    // storage it returned on a later call. An unknown locale makes setlocale return null and
    // change nothing, so restoring in the destructor is right in both cases.
    explicit TLocale(const char* name) : Old_(std::setlocale(LC_ALL, nullptr)) {
        Ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~TLocale() { std::setlocale(LC_ALL, Old_.c_str()); }
    bool Ok() const { return Ok_; }

private:
    std::string Old_;
    bool Ok_ = false;
};

std::vector<std::string> Fill(TFolderList& list, const std::vector<std::string>& paths) {
    for (const auto& p : paths)
        list.Add(p);
    return list.Items();
}

} // namespace

TEST(TFolderList, KeepsPathsSortedIgnoringLetterCase) {
    TFolderList list;
    // Add returns the index where the path landed: "/pics/C" goes behind "b" to 1, "/pics/A" to
    // the front at 0, and "/pics/a b" to 1, right behind its shorter prefix.
    EXPECT_EQ(list.Add("/pics/b"), 0);
    EXPECT_EQ(list.Add("/pics/C"), 1);
    EXPECT_EQ(list.Add("/pics/A"), 0);
    EXPECT_EQ(list.Add("/pics/a b"), 1);
    EXPECT_EQ(list.Items(),
              (std::vector<std::string>{"/pics/A", "/pics/a b", "/pics/b", "/pics/C"}));
}

TEST(TFolderList, RejectsTheIdenticalPathAndStaysUnchanged) {
    TFolderList list;
    list.Add("/pics/a");
    list.Add("/pics/b");
    try {
        list.Add("/pics/b");
        FAIL() << "no error for a duplicate";
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "String list does not allow duplicates");
    }
    EXPECT_EQ(list.Count(), 2);
}

TEST(TFolderList, OtherLetterCaseFollowsThePlatformsFileNames) {
    TFolderList list;
    list.Add("/a/Photos");
#ifdef _WIN32
    EXPECT_THROW(list.Add("/a/photos"), EStringListError);
    EXPECT_EQ(list.IndexOf("/A/PHOTOS"), 0);
#else
    // Two folders on Linux: both listed, next to each other, each found only as it is.
    list.Add("/a/photos");
    list.Add("/a/Aaa");
    list.Add("/a/Zzz");
    EXPECT_EQ(list.Count(), 4);
    // "Aaa" takes index 0 and "Zzz" index 3, so the two spellings share 1 and 2. The sum leaves
    // open which of them comes first.
    EXPECT_EQ(list.IndexOf("/a/Photos") + list.IndexOf("/a/photos"), 1 + 2);
    EXPECT_EQ(list.IndexOf("/A/PHOTOS"), -1);
#endif
}

TEST(TFolderList, IndexOfAndDelete) {
    TFolderList list;
    Fill(list, {"/x/3", "/x/1", "/x/2"});
    EXPECT_EQ(list.IndexOf("/x/2"), 1);
    EXPECT_EQ(list.IndexOf("/x/4"), -1);
    // The index refers to the sorted list, so this removes "/x/2" although it was added last.
    list.Delete(1);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"/x/1", "/x/3"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TFolderList, BytesOutsideTheLocaleStillHaveOnePlace) {
#ifdef _WIN32
    GTEST_SKIP() << "paths on Windows are UTF-8 made from the system's UTF-16 names: no such bytes";
#endif
    for (const char* locale : {"C", "C.UTF-8"}) {
        // Destroyed at the end of each round, so the next locale is set from the original state.
        TLocale use(locale);
        if (!use.Ok())
            continue;
        TFolderList list;
        // 0xff and 0xfe never occur in UTF-8 and a lone 0xc3 is an unfinished sequence, while 0xc3
        // 0xa9 is a valid "é". The count of 6 shows that no two of them are taken for the same
        // path.
        const std::vector<std::string> paths = {"/x/\xff",     "/x/\xfe", "/x/a",
                                                "/x/\xc3\xa9", "/x/\xc3", "/x/B"};
        Fill(list, paths);
        EXPECT_EQ(list.Count(), 6) << locale;
        for (const auto& p : paths)
            EXPECT_EQ(list[list.IndexOf(p)], p) << locale;
        EXPECT_THROW(list.Add("/x/\xff"), EStringListError);
    }
}

TEST(TFolderList, FoldsLetterCaseBeyondAscii) {
    TLocale use("C.UTF-8");
    if (!use.Ok())
        GTEST_SKIP() << "no C.UTF-8 locale";
    TFolderList list;
    // "É" folds to "é": the three sort by their second letter.
    const auto items = Fill(list, {"/\xc3\xa9"
                                   "c",
                                   "/\xc3\x89"
                                   "b",
                                   "/\xc3\xa9"
                                   "a"});
    EXPECT_EQ(items, (std::vector<std::string>{"/\xc3\xa9"
                                               "a",
                                               "/\xc3\x89"
                                               "b",
                                               "/\xc3\xa9"
                                               "c"}));
}

TEST(TFolderList, FollowsTheUsersCollation) {
    TLocale use("en_US.UTF-8");
    if (!use.Ok())
        GTEST_SKIP() << "no en_US.UTF-8 locale on this machine";
    TFolderList list;
    // Under English collation "ä" sorts with "a", before "b"; by bytes it would come last.
    const auto items = Fill(list, {"/b", "/\xc3\xa4", "/a", "/Z"});
    EXPECT_EQ(items, (std::vector<std::string>{"/a", "/\xc3\xa4", "/b", "/Z"}));
}

TEST(TFolderList, OrderIsConsistentForAnyBytes) {
    // Mixed letter case, valid and invalid UTF-8: every path is found again by binary search,
    // whatever the insertion order, which holds only if the comparison is a strict weak order.
#ifdef _WIN32
    GTEST_SKIP() << "letter-case duplicates are refused on Windows";
#endif
    for (const char* locale : {"C", "C.UTF-8"}) {
        TLocale use(locale);
        if (!use.Ok())
            continue;
        std::mt19937 random(7);
        const std::string alphabet[] = {"a",    "A",    "b", "B", "\xc3\xa9", "\xc3\x89",
                                        "\xff", "\xc3", "/", " ", "_"};
        std::set<std::string> paths;
        // Counts distinct paths, not attempts, since Add refuses repeats. One to four pieces out
        // of 11 allow 11 + 121 + 1331 + 14641 = 16104 paths, so 400 are soon found; the fixed seed
        // gives the same ones in every run.
        while (paths.size() < 400) {
            std::string p = "/";
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
                p += alphabet[random() % std::size(alphabet)];
            paths.insert(p);
        }
        TFolderList list;
        for (const auto& p : paths)
            list.Add(p);
        // Compare returns a negative number when its first path belongs before the second, which
        // makes it usable as a less-than here.
        EXPECT_TRUE(std::is_sorted(
            list.Items().begin(), list.Items().end(),
            [](const auto& a, const auto& b) { return TFolderList::Compare(a, b) < 0; }));
        for (const auto& p : paths)
            ASSERT_EQ(list[list.IndexOf(p)], p) << locale;
    }
}
