// Random order without repeats, and the peeks at what the next steps will hand out.
#include "ViewerPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using TPaths = std::vector<std::string>;

// Names count from zero, so Named(3) gives P0, P1, P2. That order is not the sorted one once there
// are more than ten, since "P10" sorts before "P2".
TPaths Named(int count, const std::string& prefix = "P") {
    TPaths paths;
    for (int i = 0; i < count; ++i)
        paths.push_back(prefix + std::to_string(i));
    return paths;
}

// Fixes the second constructor argument so that every test starts from the same random sequence,
// which a twin built with the same number can reproduce.
struct TShuffleDeckTest : testing::Test {
    TViewerPictures Pictures{nullptr, 4242u};

    void SetUp() override { Pictures.Shuffle = true; }
    // Each draw also goes into the history, so tests that inspect History must count the draws
    // made here. Zero gives an empty list.
    TPaths Draw(int times) {
        TPaths out;
        while (times-- > 0)
            out.push_back(Pictures.RandomPicture());
        return out;
    }
};

// 27 full rounds of 37 take 999 draws, and the one left over opens round 28. One picture is
// therefore shown 28 times and the other 36 are shown 27 times.
TEST_F(TShuffleDeckTest, ThousandDrawsOverThirtySevenShowEachTwentySevenOrEightTimes) {
    Pictures.Pictures = Named(37);
    std::map<std::string, int> shown;
    for (const std::string& path : Draw(1000))
        ++shown[path];
    ASSERT_EQ(shown.size(), 37u);
    for (const auto& [path, times] : shown)
        EXPECT_TRUE(times == 27 || times == 28) << path << " shown " << times << " times";
}

TEST_F(TShuffleDeckTest, EachRoundShowsEveryPictureOnceAndNeverRepeatsAcrossRounds) {
    Pictures.Pictures = Named(37);
    TPaths sorted = Named(37);
    std::sort(sorted.begin(), sorted.end());
    // One long run cut into slices of 37: round 0 is draws 0 to 36, round 1 is draws 37 to 73.
    // This works only because nothing was drawn before it.
    const TPaths all = Draw(37 * 30);
    for (size_t round = 0; round < 30; ++round) {
        TPaths one(all.begin() + round * 37, all.begin() + (round + 1) * 37);
        std::sort(one.begin(), one.end());
        EXPECT_EQ(one, sorted) << "round " << round;
    }
    // Within a round the slices above already rule out repeats. What this adds is the seams, such
    // as draws 36 and 37, where a new round could open with the picture that closed the last.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_NE(all[i], all[i - 1]) << "draw " << i;
}

// With two pictures, the ban on repeats across rounds leaves strict alternation as the only
// possible order.
TEST_F(TShuffleDeckTest, TwoPicturesAlternateAndOneRepeats) {
    Pictures.Pictures = {"A", "B"};
    const TPaths two = Draw(40);
    for (size_t i = 1; i < two.size(); ++i)
        EXPECT_NE(two[i], two[i - 1]) << "draw " << i;
    // With a single picture the ban has to give way, as there is no other picture to hand out.
    Pictures.Pictures = {"A"};
    EXPECT_EQ(Draw(3), (TPaths{"A", "A", "A"}));
}

TEST_F(TShuffleDeckTest, HistoryAndIndexRecordEveryDraw) {
    Pictures.Pictures = Named(5);
    Pictures.NextPicture();
    Pictures.PreviousPicture(); // an older entry on screen: draws still append at the end
    const TPaths drawn = Draw(3);
    // One entry from NextPicture and three from the draws; stepping back added none and cut none
    // off.
    ASSERT_EQ(Pictures.History.size(), 4u);
    EXPECT_EQ(TPaths(Pictures.History.begin() + 1, Pictures.History.end()), drawn);
    EXPECT_EQ(Pictures.HistoryPos, 3);
    EXPECT_EQ(Pictures.Pictures[static_cast<size_t>(Pictures.CurrentIndex)], drawn.back());
    // The position moves from 3 to 2, which holds the second draw, and NextPicture then returns to
    // the third without drawing anew.
    EXPECT_EQ(Pictures.PreviousPicture(), drawn[1]);
    EXPECT_EQ(Pictures.NextPicture(), drawn[2]);
}

TEST_F(TShuffleDeckTest, PicturesAddedJoinTheUnshownPartAndRemovedOnesLeaveIt) {
    Pictures.Pictures = Named(10);
    // Four of ten are shown, so six remain. Below, one of those leaves and three join, which makes
    // eight still to come, while the catalogue is back at ten.
    const TPaths first = Draw(4);
    // Two shown and two unshown pictures go; three come.
    std::set<std::string> unshown;
    for (const std::string& p : Named(10))
        if (std::find(first.begin(), first.end(), p) == first.end())
            unshown.insert(p);
    const std::string goneShown = first[0], goneUnshown = *unshown.begin();
    unshown.erase(goneUnshown);
    TPaths changed;
    for (const std::string& p : Named(10))
        if (p != goneShown && p != goneUnshown && p != first[1])
            changed.push_back(p);
    for (const std::string& p : Named(3, "New")) {
        // Inserting near the front shifts the positions of later pictures, so a round remembered
        // by old positions alone would hand out the wrong ones.
        changed.insert(changed.begin() + 2, p);
        unshown.insert(p);
    }
    Pictures.Pictures = changed;

    // Exactly as many draws as there are unshown pictures: a repeat or an already shown picture
    // would leave one missing from the set.
    const TPaths rest = Draw(static_cast<int>(unshown.size()));
    EXPECT_EQ(std::set<std::string>(rest.begin(), rest.end()), unshown);
    // Then a new round over the catalogue as it is now.
    const TPaths next = Draw(static_cast<int>(changed.size()));
    EXPECT_EQ(std::set<std::string>(next.begin(), next.end()),
              std::set<std::string>(changed.begin(), changed.end()));
}

// However the catalogue changes (at either end, in the middle, in another order), the rest
// of the round is the unshown pictures that stayed plus the new ones.
TEST_F(TShuffleDeckTest, TheRestOfTheRoundFollowsEveryKindOfChange) {
    // Each change edits the catalogue in place, halfway through a round. "New" cannot clash with
    // the P names, so it always counts as unshown.
    const struct {
        const char* Name;
        std::function<void(TPaths&)> Change;
    } rows[] = {
        {"added first", [](TPaths& p) { p.insert(p.begin(), "New"); }},
        {"added last", [](TPaths& p) { p.push_back("New"); }},
        {"first and last removed",
         [](TPaths& p) {
             p.erase(p.begin());
             p.pop_back();
         }},
        {"middle replaced", [](TPaths& p) { p[6] = "New"; }},
        {"reversed, one added",
         [](TPaths& p) {
             std::reverse(p.begin(), p.end());
             p.insert(p.begin() + 3, "New");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh object for each row, with the same seed, so all rows have the same five pictures
        // shown before their change.
        TViewerPictures pictures{nullptr, 31u};
        pictures.Shuffle = true;
        pictures.Pictures = Named(12);
        std::set<std::string> shown;
        for (int i = 0; i < 5; ++i)
            shown.insert(pictures.RandomPicture());
        row.Change(pictures.Pictures);
        // Worked out from the changed catalogue: with one added first, 13 pictures less 5 shown
        // leave 8. A shown picture that was removed plays no part.
        std::set<std::string> expected;
        for (const std::string& p : pictures.Pictures)
            if (shown.count(p) == 0)
                expected.insert(p);
        TPaths rest;
        for (size_t i = 0; i < expected.size(); ++i)
            rest.push_back(pictures.RandomPicture());
        EXPECT_EQ(std::set<std::string>(rest.begin(), rest.end()), expected);
        EXPECT_EQ(rest.size(), expected.size());
    }
}

TEST_F(TShuffleDeckTest, ARebuildThatGivesTheSamePicturesLeavesTheRoundAsItWas) {
    Pictures.Pictures = Named(8);
    // The control: same seed and pictures, but its catalogue is never assigned again.
    TViewerPictures twin{nullptr, 4242u};
    twin.Shuffle = true;
    twin.Pictures = Named(8);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Pictures.RandomPicture(), twin.RandomPicture());
    Pictures.Pictures = Named(8); // a fresh vector with the same paths
    // Five draws finish the round of eight and seven go into the next, so the following shuffle
    // must match too. A deck dealt afresh on the assignment would part from the twin.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Pictures.RandomPicture(), twin.RandomPicture());
}

// Emptying the catalogue keeps the two history entries, and a draw that finds nothing returns an
// empty string without recording it.
TEST_F(TShuffleDeckTest, AnEmptiedCatalogueGivesNothingAndChangesNothing) {
    Pictures.Pictures = Named(3);
    Draw(2);
    Pictures.Pictures.clear();
    const TPaths history = Pictures.History;
    EXPECT_EQ(Pictures.RandomPicture(), "");
    EXPECT_EQ(Pictures.UpcomingRandom(), "");
    EXPECT_EQ(Pictures.History, history);
}

// The peeks, in both random orders.
struct TUpcomingTest : testing::TestWithParam<bool> {
    TViewerPictures Pictures{nullptr, 777u};
    // Draws in step with Pictures but is never peeked at, so any random number used up by a peek
    // shows as a difference.
    TViewerPictures Twin{nullptr, 777u};
    void SetUp() override {
        Pictures.Shuffle = Twin.Shuffle = GetParam();
        Pictures.Pictures = Twin.Pictures = Named(9);
    }
};

TEST_P(TUpcomingTest, PeekingNeverChangesTheSequenceOfDraws) {
    // Thirty draws over nine pictures cross three round ends, after draws 9, 18 and 27, where a
    // peek has to look into a round not yet begun.
    for (int i = 0; i < 30; ++i) {
        const std::string peeked = Pictures.UpcomingRandom();
        EXPECT_EQ(Pictures.UpcomingRandom(), peeked);
        const std::string drawn = Pictures.RandomPicture();
        EXPECT_EQ(drawn, peeked) << "draw " << i;
        EXPECT_EQ(drawn, Twin.RandomPicture()) << "draw " << i;
    }
}

TEST_P(TUpcomingTest, APeekedDrawGivesWayWhenItsPictureLeaves) {
    const std::string peeked = Pictures.UpcomingRandom();
    TPaths rest;
    for (const std::string& p : Pictures.Pictures)
        if (p != peeked)
            rest.push_back(p);
    // The peeked picture leaves while its draw is still pending, so a new one must be chosen from
    // the eight that remain.
    Pictures.Pictures = rest;
    const std::string next = Pictures.UpcomingRandom();
    EXPECT_NE(next, peeked);
    EXPECT_NE(std::find(rest.begin(), rest.end(), next), rest.end());
    // The replacement is as binding as the first peek: the draw hands out the same picture.
    EXPECT_EQ(Pictures.RandomPicture(), next);
}

TEST_P(TUpcomingTest, UpcomingNextIsWhatNextPictureGives) {
    // Before anything is drawn, the catalogue's second picture comes up, not P0.
    EXPECT_EQ(Pictures.UpcomingNext(), "P1");
    Pictures.RandomPicture();
    Pictures.RandomPicture();
    // Two entries with the first on screen: step 0 below comes from the history and the other
    // eleven from the catalogue, enough to wrap past P8 to P0.
    Pictures.PreviousPicture();
    // Inside the history it is the entry after the one on screen; at its end the catalogue's
    // picture after the last drawn, wrapping.
    for (int i = 0; i < 12; ++i) {
        const std::string upcoming = Pictures.UpcomingNext();
        // A copy, so the second peek can be shown to add nothing to the history.
        const auto history = Pictures.History;
        EXPECT_EQ(Pictures.UpcomingNext(), upcoming);
        EXPECT_EQ(Pictures.History, history);
        EXPECT_EQ(Pictures.NextPicture(), upcoming) << "step " << i;
    }
    Pictures.Pictures.clear();
    EXPECT_EQ(Pictures.UpcomingNext(), "");
}

INSTANTIATE_TEST_SUITE_P(RandomOrders, TUpcomingTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Shuffled" : "Uniform"; });

TEST(TUniformRandomTest, TheDefaultDrawIsUniformAndMayRepeat) {
    // Unchanged without the deck: a draw over the whole catalogue each time.
    TViewerPictures pictures{nullptr, 99u};
    pictures.Pictures = Named(3);
    std::map<std::string, int> shown;
    int repeats = 0;
    std::string last;
    for (int i = 0; i < 300; ++i) {
        const std::string p = pictures.RandomPicture();
        // The empty start value matches no picture, so the first draw never counts. Uniform draws
        // from three repeat about one time in three, while a deck would give none.
        repeats += p == last;
        last = p;
        ++shown[p];
    }
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_GT(repeats, 0);
}

} // namespace
