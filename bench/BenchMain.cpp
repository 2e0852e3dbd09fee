// Times and weighs the three ways of showing a picture (the program's own, libjpeg-turbo's
// floor and the naive Qt path) on generated photographs, and prints them side by side.
//   glimmora_bench [--pictures DIR] [--repetitions N] [--no-memory] [--pictures-only]
//                  [Google Benchmark flags]

#include "ColourStep.h"
#include "DecodePaths.h"
#include "FormatPictures.h"
#include "PeakMemory.h"
#include "Picture.h"
#include "PictureGenerator.h"

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

// Two steps are needed: # quotes its argument unexpanded, so Text first expands a macro such as
// LIBJPEG_TURBO_VERSION and Text2 then quotes the result.
#define Text2(x) #x
#define Text(x) Text2(x)

namespace {

// The order matters: Boxes[0] is the box for the naive comparison, the memory goal, the other
// formats and the huge-header picture. Another first entry changes what those goals judge.
const QSize Boxes[] = {{340, 255}, {1920, 1080}};
const TMethod Methods[] = {TMethod::Program, TMethod::Floor, TMethod::Naive};

struct TOptions {
    std::string Pictures = GLIMMORA_BENCH_PICTURES;
    int Repetitions = 5;
    bool Memory = true;
    bool PicturesOnly = false; // only write the pictures and name them
    bool FormatsOnly = false;  // only the other formats' peaks
};

// A case that was not measured keeps -1 in both fields; PrintTimes judges a goal only on times
// above zero.
struct TTimes {
    double Wall = -1, Cpu = -1; // ms
};

// The one name of a case: the benchmark is registered under it, and both result maps are searched
// by it. A picture labelled P in the first box gives "P/340x255/" and the method's name. Labels
// must differ between pictures, or their results would overwrite each other.
std::string Key(const TBenchPicture& p, QSize box, TMethod m) {
    return p.Label + "/" + std::to_string(box.width()) + "x" + std::to_string(box.height()) + "/" +
           MethodName(m);
}

// Keeps the best repetition of each benchmark and shows progress instead of Google
// Benchmark's own listing.
class TCollector : public benchmark::BenchmarkReporter {
public:
    // True lets the run go on; false would make the library stop before the first benchmark.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The library also reports its own aggregates, the mean and median among them; only
            // the one that Register adds under the name "min" is kept, so the two names must
            // agree.
            if (run.aggregate_name != "min")
                continue;
            // function_name is the registered name without the suffixes the library adds for
            // minimum time or repetitions, so it equals Key's text. The times are in milliseconds
            // because Register sets that unit.
            Best[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                run.GetAdjustedCPUTime()};
            std::fprintf(stderr, "  %-44s %9.1f ms wall %9.1f ms CPU\n",
                         run.run_name.function_name.c_str(), run.GetAdjustedRealTime(),
                         run.GetAdjustedCPUTime());
        }
    }
    std::map<std::string, TTimes> Best;
};

// The list must not be empty, since the iterator is dereferenced unchecked. The library applies
// this to wall and CPU times separately, so the two minima of a case may come from different
// repetitions.
double Min(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

void Register(const TBenchPicture& picture, QSize box, TMethod method, int repetitions) {
    const std::string path = picture.Path;
    // Captured by value: the closure runs only later, from RunSpecifiedBenchmarks, when Register
    // and its arguments are long done.
    auto run = [path, box, method](benchmark::State& state) {
        for (auto _ : state) {
            switch (method) {
            case TMethod::Program: {
                // A new object on each pass, so nothing held from the pass before can shorten this
                // one. Its destruction falls inside the timed loop too.
                TPicture shown;
                benchmark::DoNotOptimize(ProgramPath(shown, path, box));
                break;
            }
            case TMethod::Floor:
                benchmark::DoNotOptimize(FloorPath(path, box));
                break;
            case TMethod::Naive:
                benchmark::DoNotOptimize(NaivePath(path, box));
                break;
            }
        }
    };
    // UseRealTime lets wall time decide how many iterations fill the 0.2 seconds of a repetition.
    // MeasureProcessCPUTime counts the CPU time of all threads; without it work done on helper
    // threads would be missing from the figure the goals are checked on.
    benchmark::RegisterBenchmark(Key(picture, box, method).c_str(), run)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->MinTime(0.2)
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", Min)
        ->ReportAggregatesOnly(true);
}

std::string Ratio(double a, double b) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

// Decimal megabytes with one digit: 1500000 gives "1.5". A negative count stands for a run that
// gave no figure.
std::string Megabytes(long long bytes) {
    if (bytes < 0)
        return "fail";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(bytes) / 1e6);
    return text;
}

// Finds the smallest m for which the picture at m/8 is at least the fitted size on both sides. A
// 1000x800 picture fitted to 319x255: m = 2 gives 250x200, too small; m = 3 gives 375x300, so the
// answer is 3. When no reduced scale covers the size, the full 8/8 remains.
int CoveringScale(const TBenchPicture& p, QSize fitted) {
    for (int m = 1; m < 8; ++m) // libjpeg rounds a scaled side up
        if ((p.Width * m + 7) / 8 >= fitted.width() && (p.Height * m + 7) / 8 >= fitted.height())
            return m;
    return 8;
}

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// Gathers the misses of all tables. One object passes through PrintTimes, PrintFresh and
// PrintColourStep, so Print belongs after them. Only goals handed to Check count; a case skipped
// for want of a measurement is no miss.
class TGoals {
public:
    // Returns the verdict for the table cell and, on a miss, also stores it with the place, since
    // the closing list is read apart from its row.
    std::string Check(bool ok, const std::string& what, const std::string& where) {
        if (!ok)
            Misses_.push_back(where + ": " + what);
        return what + (ok ? " ok" : " missed");
    }
    void Print() const {
        // The chosen text is itself the format string, so neither may contain a percent sign.
        std::printf(Misses_.empty() ? "\nEvery goal holds.\n" : "\nGoals missed:\n");
        for (const std::string& m : Misses_)
            std::printf("  %s\n", m.c_str());
    }

private:
    std::vector<std::string> Misses_;
};

// Looks up the three methods' times for each picture and box, checks the goals that apply and
// prints one row. Goals are checked on CPU time; wall times are only shown.
void PrintTimes(const std::vector<TBenchPicture>& pictures,
                const std::map<std::string, TTimes>& times, TGoals& goals) {
    std::printf("\nTime, ms: each case repeated in one process (after the first runs the allocator "
                "hands back\n"
                "memory already touched, as in a slide show under way); best of the repetitions. "
                "CPU = the\n"
                "process's CPU time, all threads, which other work on a shared machine disturbs "
                "least; the\n"
                "goals are checked on it. Wall = elapsed time.\n\n");
    // The column widths here are repeated in the row format below; change both together.
    std::printf("%-22s %-9s %-9s %5s | %7s %7s %7s | %10s %10s | %7s %7s %7s | %s\n", "picture",
                "box", "fitted", "scale", "program", "floor", "naive", "prog/floor", "naive/prog",
                "wall:pr", "floor", "naive", "goals");
    for (const TBenchPicture& p : pictures)
        for (QSize box : Boxes) {
            const QSize fitted = FittedSize(QSize(p.Width, p.Height), box);
            auto time = [&](TMethod m) {
                auto it = times.find(Key(p, box, m));
                // A benchmark filter on the command line can leave cases out; they read as -1
                // instead of failing.
                return it == times.end() ? TTimes{} : it->second;
            };
            const TTimes program = time(TMethod::Program), floor = time(TMethod::Floor),
                         naive = time(TMethod::Naive);
            const std::string where = p.Label + " in " + SizeText(box);
            std::vector<std::string> verdicts;
            // With a floor of 20 ms the limit is 26 ms: a program time of 25 passes, 27 misses.
            // The naive goal runs the other way: 20 ms for the program needs at least 80 ms for
            // the naive path.
            if (program.Cpu > 0 && floor.Cpu > 0)
                verdicts.push_back(
                    goals.Check(program.Cpu <= 1.3 * floor.Cpu,
                                "<=1.3x floor (" + Ratio(program.Cpu, floor.Cpu) + ")", where));
            // A 24 MP photograph into the default box, baseline and progressive alike, each
            // judged on its own row.
            if (box == Boxes[0] && p.Width * p.Height >= 20000000 && program.Cpu > 0 &&
                naive.Cpu > 0)
                verdicts.push_back(goals.Check(
                    naive.Cpu >= 4 * program.Cpu,
                    ">=4x faster than naive (" + Ratio(naive.Cpu, program.Cpu) + "x)", where));
            std::string verdict;
            for (const std::string& v : verdicts)
                verdict += (verdict.empty() ? "" : ", ") + v;
            std::printf(
                "%-22s %-9s %-9s %3d/8 | %7.1f %7.1f %7.1f | %10s %10s | %7.1f %7.1f %7.1f | %s\n",
                p.Label.c_str(), SizeText(box).c_str(), SizeText(fitted).c_str(),
                CoveringScale(p, fitted), program.Cpu, floor.Cpu, naive.Cpu,
                Ratio(program.Cpu, floor.Cpu).c_str(), Ratio(naive.Cpu, program.Cpu).c_str(),
                program.Wall, floor.Wall, naive.Wall, verdict.c_str());
        }
}

// The counterpart of PrintTimes for the single runs in fresh processes. Here the goal is on peak
// memory; the CPU times are shown without a verdict.
void PrintFresh(const std::vector<TBenchPicture>& pictures,
                const std::map<std::string, TFreshRun>& fresh, TGoals& goals) {
    std::printf(
        "\nOne run in a process of its own per case, as for the first picture shown: every page "
        "the case\n"
        "uses is touched for the first time.\n"
        "Peak, MB (10^6 bytes): peak resident set above the same process showing the placeholder.\n"
        "Limit: 20 MB, plus libjpeg's coefficient buffer for a progressive picture (every "
        "coefficient\n"
        "of the picture, kept while decoding). CPU, ms: the case's CPU time, all threads.\n\n");
    std::printf("%-22s %-9s | %7s %7s %7s | %7s | %7s %7s %7s | %s\n", "picture", "box", "peak:pr",
                "floor", "naive", "limit", "cpu:pr", "floor", "naive", "goal");
    for (const TBenchPicture& p : pictures)
        for (QSize box : Boxes) {
            auto run = [&](TMethod m) {
                auto it = fresh.find(Key(p, box, m));
                return it == fresh.end() ? TFreshRun{} : it->second;
            };
            const TFreshRun program = run(TMethod::Program), floor = run(TMethod::Floor),
                            naive = run(TMethod::Naive);
            // In bytes: a baseline picture gets 20.0 MB, a progressive one whose coefficients take
            // 72000000 bytes gets 92.0 MB.
            const long long limit =
                (p.Progressive ? CoefficientBufferBytes(p.Path) : 0) + 20 * 1000000LL;
            // Only the first box is judged, and only when the program's run succeeded; other rows
            // show their figures with an empty goal column.
            const std::string verdict = box == Boxes[0] && program.Ok()
                                            ? goals.Check(program.PeakBytes <= limit, "peak",
                                                          p.Label + " in " + SizeText(box))
                                            : "";
            std::printf("%-22s %-9s | %7s %7s %7s | %7s | %7.1f %7.1f %7.1f | %s\n",
                        p.Label.c_str(), SizeText(box).c_str(),
                        Megabytes(program.PeakBytes).c_str(), Megabytes(floor.PeakBytes).c_str(),
                        Megabytes(naive.PeakBytes).c_str(), Megabytes(limit).c_str(), program.CpuMs,
                        floor.CpuMs, naive.CpuMs, verdict.c_str());
        }
}

void PrintColourStep(TGoals& goals) {
    const std::vector<TColourStepCost> costs = MeasureColourStep();
    // No costs means nothing to judge, so the goals stay untouched.
    if (costs.empty()) {
        std::printf("\nNo colour engine built in: no colour step.\n");
        return;
    }
    std::printf("\nColour step: 340 x 255 pixels into sRGB through the picture's profile (best of "
                "50),\nand making the conversion once per profile.\n");
    // The goal covers the conversion of the pixels alone, strictly under 2 ms; the cost of making
    // the conversion is printed beside it but not judged.
    for (const TColourStepCost& c : costs)
        std::printf("%-12s %6.2f ms  (made in %5.1f ms) | %s\n", c.Case.c_str(), c.Ms, c.Make,
                    goals.Check(c.Ms < 2, "under 2 ms", "colour step " + c.Case).c_str());
}

} // namespace

int main(int argc, char** argv) {
    // A result of zero or more is the exit status of a process started as a measuring child. It
    // must end here, before option handling, picture making or the benchmark library add memory of
    // their own.
    if (const int child = RunPeakChild(argc, argv); child >= 0)
        return child;

    TOptions options;
    // Arguments not known here are passed on to Google Benchmark, which expects the program's name
    // first.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        // An option that takes a value is recognised only when one follows; as the last argument
        // it goes to the rest.
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
            options.Pictures = argv[++i];
        else if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc)
            options.Repetitions = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-memory") == 0)
            options.Memory = false;
        else if (std::strcmp(argv[i], "--pictures-only") == 0)
            options.PicturesOnly = true;
        else if (std::strcmp(argv[i], "--formats-only") == 0)
            options.FormatsOnly = true;
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());

    // Comes before EnsureBenchPictures, so this mode does not prepare the photographs; it also
    // wins when --pictures-only is given as well.
    if (options.FormatsOnly) {
        PrintFormatPeaks(options.Pictures, Boxes[0]);
        return 0;
    }
    const std::vector<TBenchPicture> pictures = EnsureBenchPictures(options.Pictures);
    if (options.PicturesOnly) {
        for (const TBenchPicture& p : pictures)
            std::printf("%s\t%s\n", p.Label.c_str(), p.Path.c_str());
        return 0;
    }

    // Memory first, while this process is small, each case in a fresh child.
    std::map<std::string, TFreshRun> fresh;
    if (options.Memory) {
        std::fprintf(stderr, "One run per process:\n");
        for (const TBenchPicture& p : pictures)
            for (QSize box : Boxes)
                for (TMethod m : Methods) {
                    // Kept under the case's key for PrintFresh, which prints its table only after
                    // the timing is done.
                    const TFreshRun run = fresh[Key(p, box, m)] = MeasureFresh(m, p.Path, box);
                    // Progress goes to standard error, leaving standard output to the tables.
                    std::fprintf(stderr, "  %-44s %8s MB %9.1f ms CPU\n", Key(p, box, m).c_str(),
                                 Megabytes(run.PeakBytes).c_str(), run.CpuMs);
                }
    }

    std::fprintf(stderr, "Time:\n");
    // Only enlists the cases; nothing is timed until RunSpecifiedBenchmarks.
    for (const TBenchPicture& p : pictures)
        for (QSize box : Boxes)
            for (TMethod m : Methods)
                Register(p, box, m, options.Repetitions);
    TCollector collector;
    // Passing the collector replaces the library's console listing; collector.Best is filled when
    // this returns.
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::printf("\nGlimmora picture benchmark: libjpeg-turbo %s, Qt %s, %ld CPUs\n",
                Text(LIBJPEG_TURBO_VERSION), qVersion(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("Allocator: %s\n", AllocatorSettings().c_str());
    std::printf("program = load + pixels at the fitted size; floor = libjpeg-turbo's DCT-scaled "
                "decode at the\n"
                "covering scale; naive = QImage load of the whole picture + smooth scale. Pictures "
                "in the page cache.\n");
    TGoals goals;
    PrintTimes(pictures, collector.Best, goals);
    if (options.Memory) {
        PrintFresh(pictures, fresh, goals);
        std::printf("\n");
        for (const TBenchPicture& p : pictures)
            if (p.Progressive && p.Width * p.Height >= 20000000)
                std::printf("libjpeg's coefficient buffer for %s: %s MB\n", p.Label.c_str(),
                            Megabytes(CoefficientBufferBytes(p.Path)).c_str());
        // Measured apart from the tables and under no goal: its figures show what a picture costs
        // whose header promises far more than its data holds.
        const TBenchPicture huge = EnsureHugeHeaderPicture(options.Pictures);
        const TFreshRun program = MeasureFresh(TMethod::Program, huge.Path, Boxes[0]);
        const TFreshRun floor = MeasureFresh(TMethod::Floor, huge.Path, Boxes[0]);
        std::printf("%s (data for 256 x 256 only) into 340x255: peak program %s MB (%.0f ms CPU), "
                    "floor %s MB\n",
                    huge.Label.c_str(), Megabytes(program.PeakBytes).c_str(), program.CpuMs,
                    Megabytes(floor.PeakBytes).c_str());
    }
    if (options.Memory)
        PrintFormatPeaks(options.Pictures, Boxes[0]);
    PrintColourStep(goals);
    // Last, once every check has been made. A missed goal shows in this text alone; the exit
    // status is 0 either way.
    goals.Print();
    return 0;
}
