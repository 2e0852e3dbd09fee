// The settings file under faults: the program killed while it saves, a save that cannot be
// written, and files damaged in ways an editor, a disk or a stray program can damage them.
// POSIX only: the text-file store, processes and resource limits.
#include "SettingsGeneration.h"

#include "Errors.h"
#include "RegFileStore.h"
#include "TestSupport.h"
#include "ViewerOptions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const std::string Options = "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n";
const std::string Header = "Windows Registry Editor Version 5.00\n\n" + Options;

std::unique_ptr<TViewerOptions> Settings(const std::string& path) {
    return std::make_unique<TViewerOptions>(std::make_shared<TRegFileStore>(path));
}

// Files beside the settings that a save left behind.
int Leftovers(const std::string& folder, const std::string& file) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(file + ".tmp-", 0) == 0)
            ++n;
    return n;
}

// The saver helper over the settings file, its output read through a pipe.
class TSaver {
public:
    TSaver(const std::string& settings, const std::vector<std::string>& folders) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args{GLIMMORA_SETTINGS_SAVER, settings};
        args.insert(args.end(), folders.begin(), folders.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&Pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        Out_ = fds[0];
    }
    ~TSaver() {
        if (Pid_ > 0)
            Kill();
        close(Out_);
    }

    // Reads what the saver reports until the deadline passes (or, with untilSaved, until it
    // reports its first save); false when it ended.
    bool ReadUntil(std::chrono::steady_clock::time_point deadline, bool untilSaved = false) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || (untilSaved && LastSaved_ >= 0))
                return true;
            const timespec wait{0, static_cast<long>(left.count()) * 1000};
            pollfd out{Out_, POLLIN, 0};
            const int ready = ppoll(&out, 1, left.count() >= 1000000 ? nullptr : &wait, nullptr);
            if (ready > 0 && !Drain())
                return false;
        }
    }

    // Ends it with SIGKILL and takes in what it reported before.
    void Kill() {
        kill(Pid_, SIGKILL);
        int status = 0;
        waitpid(Pid_, &status, 0);
        Pid_ = -1;
        while (Drain()) {
        }
    }

    // The last generation it reported saved, -1 before the first.
    int LastSaved() const { return LastSaved_; }

private:
    // Takes what the pipe holds; false at its end.
    bool Drain() {
        char buffer[4096];
        const ssize_t n = read(Out_, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        Pending_.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = Pending_.find('\n')) != std::string::npos;
             Pending_.erase(0, end + 1))
            LastSaved_ = std::stoi(Pending_.substr(0, end));
        return true;
    }

    pid_t Pid_ = -1;
    int Out_ = -1;
    std::string Pending_;
    int LastSaved_ = -1;
};

TEST(SettingsFaults, KilledWhileSavingLeavesTheOldSettingsOrTheNew) {
    TTempDir dir;
    std::vector<std::string> folders;
    for (const char* name : {"a", "b", "c", "d"})
        folders.push_back(dir.MakeFolder(std::string("pictures/") + name));
    const std::string folder = dir.MakeFolder("config");
    const std::string path = folder + "/settings.reg";
    {
        auto first = Settings(path);
        SetGeneration(*first, 0, folders);
        first->SaveToRegistry();
    }

    // Once the saver has saved, it saves without pause: the kill, a random time later, lands
    // in a save, mostly in its fsyncs, sometimes in its writes or its rename.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> delay(0, 3000);
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int iterations = 0, newer = 0, interrupted = 0;
    for (; iterations < 500 && std::chrono::steady_clock::now() < stop; ++iterations) {
        auto before = Settings(path);
        before->LoadFromRegistry();
        const int old = Generation(*before, folders);
        ASSERT_GE(old, 0);
        TSaver saver(path, folders);
        ASSERT_TRUE(
            saver.ReadUntil(std::chrono::steady_clock::now() + std::chrono::seconds(10), true));
        ASSERT_GE(saver.LastSaved(), 0) << "the saver saved nothing in 10 s";
        ASSERT_TRUE(saver.ReadUntil(std::chrono::steady_clock::now() +
                                    std::chrono::microseconds(delay(random))))
            << "the saver stopped by itself";
        saver.Kill();

        auto after = Settings(path);
        ASSERT_NO_THROW(after->LoadFromRegistry()) << "after kill " << iterations;
        const int now = Generation(*after, folders);
        // What it reported saved is there, or the save it was making when killed.
        const int saved = std::max(old, saver.LastSaved());
        ASSERT_TRUE(now == saved || now == saved + 1)
            << "generation " << now << " after " << saved << ", kill " << iterations;
        newer += now > saver.LastSaved();
        if (const int left = Leftovers(folder, "settings.reg")) {
            interrupted += left;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename() != "settings.reg")
                    std::filesystem::remove(entry.path());
        }
    }
    EXPECT_GE(iterations, 100) << "too few kills in the time allowed";
    std::printf("%d kills: %d left newer settings than the last save reported, %d cut a save short;"
                " none lost a save\n",
                iterations, newer, interrupted);
    RecordProperty("Kills", iterations);
    RecordProperty("CutShort", interrupted);
}

// A save that cannot be written, each way in a child process of its own: a folder the user
// may not write to, and a disk that fills up (a file-size limit stands in for it).
struct TBlockedSave {
    const char* Name;
    std::function<void(const std::string& folder)> Block; // runs in the child before saving
};

const TBlockedSave BlockedSaves[] = {
    {"ReadOnlyFolder",
     [](const std::string& folder) {
         std::filesystem::permissions(folder, std::filesystem::perms(0555));
         std::filesystem::permissions(std::filesystem::path(folder).parent_path(),
                                      std::filesystem::perms(0755));
         // Permissions do not stop root: run as nobody.
         if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
             std::_Exit(3);
     }},
    {"DiskFull",
     [](const std::string&) {
         // Writing past the limit fails with EFBIG, as a full disk fails with ENOSPC.
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{100, 100};
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
             std::_Exit(3);
     }},
};

class SettingsBlockedSaveTest : public testing::TestWithParam<TBlockedSave> {};

TEST_P(SettingsBlockedSaveTest, FailsWithTheRegistryMessageAndKeepsTheOldFile) {
    TTempDir dir;
    const std::string folder = dir.MakeFolder("config");
    const std::string path = folder + "/settings.reg";
    WriteFile(path, Header + "\"StickAt\"=dword:00000005\n");
    const std::string before = ReadFile(path);
    EXPECT_EXIT(
        {
            GetParam().Block(folder);
            auto options = Settings(path);
            options->LoadFromRegistry();
            options->StickAt = 6;
            try {
                options->SaveToRegistry();
            } catch (const ERegistryException& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "^Failed to set data for 'Directory0'\n$");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Leftovers(folder, "settings.reg"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsBlockedSaveTest, testing::ValuesIn(BlockedSaves),
                         [](const auto& info) { return std::string(info.param.Name); });

// Damaged files: each loads as far as the rules allow and says why it stopped; one that could
// not all be loaded is kept as settings.reg.bad at the next save, and the next load has what
// was saved.
struct TDamage {
    const char* Name;
    std::string Text;
    const char* Error; // the message, "" when it loads; a syntax error names file and line
    bool KeptAsBad;
    int StickAt; // what the load left in StickAt (default 20)
};

std::string Repeated(char c, size_t n) {
    return std::string(n, c);
}

std::vector<TDamage> Damages() {
    const std::string nul(1, '\0');
    return {
        {"WrongTypeStopsThere",
         Header + "\"StickAt\"=dword:00000005\n\"TimerDelay\"=\"abc\"\n\"ViewerLeft\"=dword:1\n",
         "Invalid data type for 'TimerDelay'", true, 5},
        {"OutOfRangeNumbersAsTheyAre",
         Header + "\"StickAt\"=dword:ffffffff\n\"TransparencyValue\"=dword:"
                  "00010000\n\"ViewerHeight\"=dword:80000000\n",
         "", false, -1},
        {"NulInsideAString",
         Header + "\"StickAt\"=dword:00000007\n\"Directory1\"=\"/no" + nul + "where\"\n", "", false,
         7},
        {"NulInADword", Header + "\"StickAt\"=dword:000" + nul + "0007\n", "line 4", true, 20},
        {"NulsForText", Repeated('\0', 300), "line 1", true, 20},
        {"VeryLongLine",
         Header + "\"StickAt\"=dword:00000009\n\"Directory1\"=\"/" + Repeated('x', 4 << 20) +
             "\"\n",
         "", false, 9},
        {"VeryLongGarbage", Header + "\"StickAt\"=dword:00000009\n" + Repeated('z', 4 << 20) + "\n",
         "line 5", true, 20},
        {"BlankLinesOnly", "\n\n\r\n", "", false, 20},
        {"HeaderOnly", "Windows Registry Editor Version 5.00\n", "", false, 20},
        {"CutInsideAValue", Header + "\"StickAt\"=dword:0000000b\n\"Directory1\"=hex(1):41,\\\n",
         "line 5", true, 20},
    };
}

std::vector<TDamage> RandomBytes() {
    std::mt19937 random(7u);
    std::vector<TDamage> rows;
    for (int i = 0; i < 20; ++i) {
        std::string text(1 + static_cast<size_t>(random() % 2000), '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        rows.push_back({"", text, "line", true, 20});
    }
    return rows;
}

void CheckDamage(const TDamage& d, const std::string& name) {
    TTempDir dir;
    const std::string path = dir / "settings.reg";
    WriteFile(path, d.Text);
    auto loaded = Settings(path);
    std::string error;
    try {
        loaded->LoadFromRegistry();
    } catch (const ERegistryException& e) {
        error = e.what();
    }
    if (std::string(d.Error).empty()) {
        EXPECT_EQ(error, "") << name;
    } else if (std::string(d.Error).rfind("line", 0) == 0) {
        // A file that does not parse: named with the line, nothing taken from it.
        EXPECT_EQ(error.rfind(path + ", " + d.Error, 0), 0u) << name << ": " << error;
    } else {
        EXPECT_EQ(error, d.Error) << name;
    }
    EXPECT_EQ(loaded->StickAt, d.StickAt) << name;

    loaded->ViewerTop = 77;
    loaded->SaveToRegistry();
    EXPECT_EQ(PathExists(path + ".bad"), d.KeptAsBad) << name;
    if (d.KeptAsBad) {
        EXPECT_TRUE(ReadFile(path + ".bad") == d.Text) << name;
    }
    auto again = Settings(path);
    EXPECT_NO_THROW(again->LoadFromRegistry()) << name;
    EXPECT_EQ(again->ViewerTop, 77) << name;
    EXPECT_EQ(again->StickAt, loaded->StickAt) << name;
}

TEST(SettingsFaults, DamagedFilesLoadAsFarAsTheRulesSay) {
    for (const TDamage& d : Damages())
        CheckDamage(d, d.Name);
}

TEST(SettingsFaults, RandomBytesAreKeptAndReplaced) {
    int n = 0;
    for (const TDamage& d : RandomBytes())
        CheckDamage(d, "random " + std::to_string(n++));
}

} // namespace
