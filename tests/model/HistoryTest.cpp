/*
 * Drives the choice of the next, previous and random picture and checks the history these choices
 * leave behind. The fixture writes paths straight into the catalogue, so no folder is scanned.
 * Three pieces of state work together: CurrentIndex is the place in the catalogue from which the
 * next picture is chosen, History holds the paths handed out, and HistoryPos is the entry shown
 * last. While HistoryPos is short of the newest entry, NextPicture replays the history; at the
 * newest entry it chooses a new picture and appends it. The Upcoming calls tell the result in
 * advance without changing the history.
 */
#include "ViewerPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A catalogue with the given pictures, as a rebuild would leave it, and a fixed seed.
struct THistoryTest : testing::Test {
    TViewerPictures Pictures{nullptr, 12345u};

    // Replaces the pictures alone. History, HistoryPos and CurrentIndex keep their values, which
    // the tests that change the catalogue midway rely on.
    void Catalogue(std::vector<std::string> paths) { Pictures.Pictures = std::move(paths); }
    std::vector<std::string> Next(int times) {
        std::vector<std::string> out;
        while (times-- > 0)
            out.push_back(Pictures.NextPicture());
        return out;
    }
    std::vector<std::string> Previous(int times) {
        std::vector<std::string> out;
        while (times-- > 0)
            out.push_back(Pictures.PreviousPicture());
        return out;
    }
};

using TPaths = std::vector<std::string>;

} // namespace

TEST_F(THistoryTest, StartsEmpty) {
    EXPECT_TRUE(Pictures.Pictures.empty());
    EXPECT_TRUE(Pictures.History.empty());
    EXPECT_EQ(Pictures.CurrentIndex, 0);
    EXPECT_EQ(Pictures.HistoryPos, 0);
    EXPECT_EQ(Pictures.HistoryLimit, 1000);
}

TEST_F(THistoryTest, EmptyCatalogueGivesNothingAndChangesNothing) {
    Catalogue({"A"});
    // Leaves two history entries and HistoryPos at 1, so a call that wrongly reset the state would
    // be noticed.
    Next(2);
    Catalogue({});
    const auto history = Pictures.History;
    const int pos = Pictures.HistoryPos, index = Pictures.CurrentIndex;
    EXPECT_EQ(Pictures.NextPicture(), "");
    EXPECT_EQ(Pictures.PreviousPicture(), "");
    EXPECT_EQ(Pictures.RandomPicture(), "");
    EXPECT_EQ(Pictures.History, history);
    EXPECT_EQ(Pictures.HistoryPos, pos);
    EXPECT_EQ(Pictures.CurrentIndex, index);
}

TEST_F(THistoryTest, NextStartsAtTheSecondPictureAndWraps) {
    Catalogue({"A", "B", "C"});
    // CurrentIndex starts at 0 and is moved before it is read: (0 + 1) % 3 gives "B", and from "C"
    // (2 + 1) % 3 gives "A".
    EXPECT_EQ(Next(4), (TPaths{"B", "C", "A", "B"}));
    EXPECT_EQ(Pictures.History, (TPaths{"B", "C", "A", "B"}));
    EXPECT_EQ(Pictures.HistoryPos, 3);
}

TEST_F(THistoryTest, OnePictureIsChosenAndAppendedEveryTime) {
    Catalogue({"A"});
    EXPECT_EQ(Next(3), (TPaths{"A", "A", "A"}));
    EXPECT_EQ(Pictures.RandomPicture(), "A");
    EXPECT_EQ(Pictures.History.size(), 4u);
}

TEST_F(THistoryTest, PreviousBeforeAnythingWasShownGivesNothing) {
    Catalogue({"A", "B"});
    EXPECT_EQ(Pictures.PreviousPicture(), "");
    EXPECT_TRUE(Pictures.History.empty());
}

TEST_F(THistoryTest, PreviousAndNextReplayTheHistory) {
    Catalogue({"A", "B", "C"});
    Next(3); // B, C, A
    // From position 2 the steps go to entry 1, "C", and entry 0, "B". The third finds nothing
    // older and gives "B" again.
    EXPECT_EQ(Previous(3), (TPaths{"C", "B", "B"}));
    EXPECT_EQ(Next(2), (TPaths{"C", "A"}));
    EXPECT_EQ(Pictures.History.size(), 3u); // replayed, nothing appended
    EXPECT_EQ(Pictures.NextPicture(), "B");
    EXPECT_EQ(Pictures.History, (TPaths{"B", "C", "A", "B"}));
}

TEST_F(THistoryTest, RandomAppendsAtTheNewestEndAndNextGoesOnFromIt) {
    Catalogue({"A", "B", "C", "D"});
    Next(3); // B, C, D
    Previous(2);
    ASSERT_EQ(Pictures.HistoryPos, 0);
    const std::string drawn = Pictures.RandomPicture();
    EXPECT_EQ(Pictures.History.size(), 4u);
    EXPECT_EQ(Pictures.History.back(), drawn);
    // A draw made from position 0 cuts off nothing: it is appended behind "D" and the position
    // jumps to it.
    EXPECT_EQ(Pictures.HistoryPos, 3);
    EXPECT_EQ(Pictures.Pictures[static_cast<size_t>(Pictures.CurrentIndex)], drawn);
    EXPECT_EQ(Pictures.PreviousPicture(), "D");
    Pictures.NextPicture(); // replays the drawn one
    // Taken after the replay. The drawn picture is the newest entry again, so the next choice is
    // its neighbour in the catalogue, with index 3 wrapping to 0.
    const auto after = static_cast<size_t>((Pictures.CurrentIndex + 1) % 4);
    EXPECT_EQ(Pictures.NextPicture(), Pictures.Pictures[after]);
}

// HistoryLimit is 1000, and the history holds one entry more. With 1100 pictures the 1002 calls
// never wrap, so every path shown is different and each entry can be told by its path. The last
// call pushes out shown[0].
TEST_F(THistoryTest, HistoryHoldsAtMost1001Entries) {
    TPaths catalogue;
    for (int i = 0; i < 1100; ++i)
        catalogue.push_back("P" + std::to_string(i));
    Catalogue(catalogue);
    const TPaths shown = Next(1002);
    ASSERT_EQ(Pictures.History.size(), 1001u);
    EXPECT_EQ(Pictures.History.front(), shown[1]);
    EXPECT_EQ(Pictures.History.back(), shown[1001]);
    EXPECT_EQ(Pictures.HistoryPos, 1000);
    const TPaths back = Previous(1000);
    EXPECT_EQ(back.back(), shown[1]);
    // A thousand steps back from position 1000 end at entry 0, which is shown[1]. The step before
    // it, back[998], is entry 1 and so shown[2].
    EXPECT_EQ(back[998], shown[2]);
    EXPECT_EQ(Previous(2), (TPaths{shown[1], shown[1]}));
    // Random appends obey the same bound.
    Pictures.RandomPicture();
    // The draw is appended although the position was at the oldest entry, and shown[1] drops out
    // for it.
    EXPECT_EQ(Pictures.History.size(), 1001u);
    EXPECT_EQ(Pictures.History.front(), shown[2]);
}

TEST_F(THistoryTest, ShrunkCatalogueStartsAgainAtItsFirstPicture) {
    Catalogue({"A", "B", "C", "D", "E"});
    Next(3); // B, C, D: CurrentIndex 3
    Catalogue({"X", "Y"});
    // The leftover index 3 lies outside the two pictures, so the choice falls on index 0. "Y"
    // afterwards shows that counting goes on from there.
    EXPECT_EQ(Pictures.NextPicture(), "X");
    EXPECT_EQ(Pictures.NextPicture(), "Y");
}

TEST_F(THistoryTest, HistoryOutlivesTheCatalogue) {
    Catalogue({"A", "B", "C"});
    Next(2); // B, C
    Catalogue({"Z"});
    // The history stores paths, not indexes, so it replays pictures that the catalogue no longer
    // holds.
    EXPECT_EQ(Pictures.PreviousPicture(), "B");
    EXPECT_EQ(Pictures.NextPicture(), "C");
}

TEST_F(THistoryTest, HistoryPosPastTheEndIsBroughtBack) {
    Catalogue({"A", "B", "C"});
    Next(2);
    Pictures.HistoryPos = 10;
    // The history is "B", "C", so 10 is brought back to 1 and the step back gives entry 0.
    EXPECT_EQ(Pictures.PreviousPicture(), "B");
    Pictures.HistoryPos = 10;
    EXPECT_EQ(Pictures.NextPicture(), "A"); // treated as the newest: chosen anew
}

TEST_F(THistoryTest, RandomIsUniform) {
    const struct {
        int Pictures;
        int Draws;
    } rows[] = {{2, 10000}, {5, 25000}};
    for (const auto& row : rows) {
        TPaths catalogue;
        for (int i = 0; i < row.Pictures; ++i)
            catalogue.push_back(std::to_string(i));
        Catalogue(catalogue);
        std::map<std::string, int> count;
        for (int i = 0; i < row.Draws; ++i)
            ++count[Pictures.RandomPicture()];
        // A picture that was never drawn has no entry in the map, and the loop below would pass
        // over it.
        ASSERT_EQ(static_cast<int>(count.size()), row.Pictures);
        const int expected = row.Draws / row.Pictures;
        // Both rows expect 5000 draws a picture and allow 500 either way. The standard deviation
        // is 50 for two pictures and about 63 for five, so the margin is 10 and about 7.9 of them.
        for (const auto& [path, n] : count) // ten standard deviations at most
            EXPECT_NEAR(n, expected, expected / 10) << path;
    }
}

// The draws alternate between the two objects, so they would differ if both took numbers from one
// shared generator.
TEST(TViewerPicturesRandom, SameSeedSameDraws) {
    TViewerPictures a(nullptr, 99u), b(nullptr, 99u);
    a.Pictures = b.Pictures = {"A", "B", "C", "D", "E", "F", "G"};
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(a.RandomPicture(), b.RandomPicture());
}

TEST_F(THistoryTest, UpcomingNextNamesWhatNextHandsOutWithoutHandingItOut) {
    EXPECT_EQ(Pictures.UpcomingNext(), "");
    Catalogue({"A", "B", "C"});
    // Along the newest end, back in the history, past the end of the catalogue, and with a
    // position left beyond the newest entry.
    const std::function<void()> moves[] = {
        [] {},
        [this] { Next(1); },
        [this] { Next(2); },
        [this] { Previous(2); },
        [this] { Pictures.RandomPicture(); },
        [this] { Pictures.HistoryPos = 50; },
    };
    // The moves build on each other: each starts from the state left by the one before and by the
    // NextPicture that checked it.
    for (const auto& move : moves) {
        move();
        const auto history = Pictures.History;
        const std::string upcoming = Pictures.UpcomingNext();
        // Must come before NextPicture, which may append to the history itself.
        EXPECT_EQ(Pictures.History, history);
        EXPECT_EQ(upcoming, Pictures.NextPicture());
    }
}

TEST_F(THistoryTest, UpcomingRandomKeepsTheSequenceOfDraws) {
    const TPaths catalogue{"A", "B", "C", "D", "E", "F", "G"};
    TViewerPictures plain{nullptr, 777u};
    TViewerPictures peeking{nullptr, 777u};
    plain.Pictures = peeking.Pictures = catalogue;
    for (int i = 0; i < 40; ++i) {
        // Peeking once, twice or not at all before a draw changes nothing that is drawn.
        for (int peek = 0; peek < i % 3; ++peek)
            EXPECT_EQ(peeking.UpcomingRandom(), peeking.UpcomingRandom());
        const std::string peeked = i % 3 ? peeking.UpcomingRandom() : std::string();
        const std::string drawn = peeking.RandomPicture();
        if (!peeked.empty()) {
            EXPECT_EQ(drawn, peeked);
        }
        // The object that never peeks is the measure: a peek that used up an extra random number
        // would shift every later draw against it.
        EXPECT_EQ(drawn, plain.RandomPicture()) << i;
    }
}

// Catalogue assigns the vector without telling the object, so a picture already peeked at must be
// checked against the present catalogue when it is asked for. With "X" as the only picture, an
// answer kept from the old three would show at once.
TEST_F(THistoryTest, UpcomingRandomIsDrawnAgainForAChangedCatalogue) {
    Catalogue({"A", "B", "C"});
    EXPECT_NE(Pictures.UpcomingRandom(), "");
    Catalogue({"X"});
    EXPECT_EQ(Pictures.UpcomingRandom(), "X");
    EXPECT_EQ(Pictures.RandomPicture(), "X");
    Catalogue({});
    EXPECT_EQ(Pictures.UpcomingRandom(), "");
}
