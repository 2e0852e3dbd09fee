// Starting with the session on Linux: an XDG autostart entry whose Exec line names the program
// exactly, and a state read from the entry itself.
#include "Autostart.h"

#include "Errors.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The leading newline ties the key to a line's start, so TryExec does not match. The value begins
// 6 characters on: with the match at 40 and the next newline at 66, it is the 20 characters from
// 46. Without a closing newline, substr stops at the text's end.
std::string ExecLine(const std::string& entry) {
    const auto at = entry.find("\nExec=");
    return at == std::string::npos ? "" : entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
}

TEST(TAutostartXdg, SwitchesTheEntryAndReadsItsTrueState) {
    TTempDir dir;
    TAutostart autostart("/usr/bin/glimmora", dir / "config/autostart");
    EXPECT_FALSE(autostart.Enabled());
    autostart.SetEnabled(true);
    EXPECT_TRUE(autostart.Enabled());
    EXPECT_EQ(autostart.Location(), dir / "config/autostart/glimmora.desktop");
    const std::string entry = ReadFile(autostart.Location());
    EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << entry;
    EXPECT_EQ(ExecLine(entry), "\"/usr/bin/glimmora\"");

    // Removed or hidden by hand: off, as the session sees it.
    WriteFile(autostart.Location(), entry + "Hidden=true\n");
    EXPECT_FALSE(autostart.Enabled());
    // The entry is still there but hidden, so switching on has to clear that state, not stop at
    // finding the file.
    autostart.SetEnabled(true);
    EXPECT_TRUE(autostart.Enabled());
    std::remove(autostart.Location().c_str());
    EXPECT_FALSE(autostart.Enabled());
    autostart.SetEnabled(false); // already off: no error
    autostart.SetEnabled(true);
    autostart.SetEnabled(false);
    EXPECT_FALSE(PathExists(autostart.Location()));
}

// The expected texts carry two layers of escaping: a quote, dollar, backtick or backslash in the
// quoted argument takes a backslash, then the desktop file's string value doubles each backslash.
// So one backslash in a path becomes four. A percent sign doubles because a single one starts a
// field code.
TEST(TAutostartXdg, TheExecLineKeepsEveryPathIntact) {
    const struct {
        const char* Program;
        const char* Exec;
    } cases[] = {
        {"/opt/my apps/glimmora", R"("/opt/my apps/glimmora")"},
        {"/opt/-glimmora", R"("/opt/-glimmora")"},
        {"/opt/it's \"quoted\"/g", R"("/opt/it's \\"quoted\\"/g")"},
        {"/opt/$HOME/`id`/g", R"("/opt/\\$HOME/\\`id\\`/g")"},
        {"/opt/back\\slash/100%", R"("/opt/back\\\\slash/100%%")"},
    };
    TTempDir dir;
    for (const auto& c : cases) {
        TAutostart autostart(c.Program, dir.Path());
        autostart.SetEnabled(true);
        EXPECT_EQ(ExecLine(ReadFile(autostart.Location())), c.Exec) << c.Program;
    }
}

TEST(TAutostartXdg, FailuresSayWhyAndChangeNothing) {
    TTempDir dir;
    const std::string blocker = dir.MakeFile("blocker");
    TAutostart autostart("/usr/bin/glimmora", blocker + "/autostart");
    EXPECT_THROW(autostart.SetEnabled(true), EGlimmoraError);
    EXPECT_FALSE(autostart.Enabled());
    // A newline would end the Exec line early and leave the rest as a line of its own.
    TAutostart broken("/opt/line\nbreak", dir.Path());
    EXPECT_THROW(broken.SetEnabled(true), EGlimmoraError);
    EXPECT_FALSE(broken.Enabled());
}

} // namespace
