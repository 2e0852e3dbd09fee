// The platform Qt starts on: X11 wherever there is one, Wayland itself where only it runs, and
// words instead of Qt's abort where nothing usable is found.
#include "DisplayChoice.h"

#include <gtest/gtest.h>

namespace {

// An expected platform of "" fits two outcomes: with failure words nothing usable was found,
// without them no platform is named and that is no error. failureMentions is only a piece of the
// message, so the wording around it may change.
struct ChoiceRow {
    const char* session;
    TDisplaySession given;
    const char* platform;
    bool waylandItself;
    const char* failureMentions; // empty: no failure
};

TEST(DisplayChoiceTest, EverySessionGetsAPlatformOrSaysWhatToInstall) {
    auto session = [](bool x11, bool wayland, bool x11Plugin, bool waylandPlugin) {
        TDisplaySession s;
        s.X11 = x11;
        s.Wayland = wayland;
        s.X11Plugin = x11Plugin;
        s.WaylandPlugin = waylandPlugin;
        return s;
    };
    // The same flags as the row for Wayland alone, which gives "wayland" and true; with a platform
    // already chosen the result must be "" and false instead.
    TDisplaySession chosen = session(false, true, true, true);
    chosen.ChosenPlatform = "offscreen";
    TDisplaySession windows;
    windows.OwnDisplay = true;
    const ChoiceRow rows[] = {
        {"X11", session(true, false, true, false), "xcb", false, ""},
        {"Wayland with XWayland", session(true, true, true, true), "xcb", false, ""},
        {"Wayland alone", session(false, true, true, true), "wayland", true, ""},
        {"XWayland without the xcb plugin", session(true, true, false, true), "wayland", true, ""},
        {"Wayland alone without its plugin", session(false, true, true, false), "", false,
         "qt6-wayland"},
        {"X11 without the xcb plugin", session(true, false, false, true), "", false,
         "qt6-qpa-plugins"},
        {"no display at all", session(false, false, true, true), "", false, "DISPLAY"},
        {"the user's own choice", chosen, "", false, ""},
        {"Windows", windows, "", false, ""},
    };
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(row.session);
        const TDisplayChoice choice = ChooseDisplay(row.given);
        EXPECT_EQ(choice.Platform, row.platform);
        EXPECT_EQ(choice.WaylandItself, row.waylandItself);
        // For "" the first character is the terminator, so the row goes to the else branch, which
        // wants no failure. Searching for "" would succeed in any text and prove nothing.
        if (*row.failureMentions)
            EXPECT_NE(choice.Failure.find(row.failureMentions), std::string::npos)
                << choice.Failure;
        else
            EXPECT_EQ(choice.Failure, "");
    }
}

} // namespace
