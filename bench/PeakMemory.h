#pragma once
// Peak memory and first-run time of one way of showing a picture, measured in a process of its
// own so that no case inherits another's heap.

#include <QSize>

#include <string>

enum class TMethod { Program, Floor, Naive };

const char* MethodName(TMethod method);

struct TFreshRun {
    long long PeakBytes = -1; // peak resident memory above the same process showing the placeholder
    double CpuMs = -1; // the case's CPU time, all threads, every page touched for the first time
    double WallMs = -1;
    int ShownWidth = 0; // of what the case drew; 0 when it drew nothing (a file it cannot read)
    bool Ok() const { return PeakBytes >= 0; }
};

// Runs the case once in a fresh copy of this executable.
TFreshRun MeasureFresh(TMethod method, const std::string& path, QSize box);

// The child's side: handles "--peak METHOD PATH WIDTH HEIGHT" and returns its exit code, or -1
// when argv asks for something else.
int RunPeakChild(int argc, char** argv);

// The allocator settings every process of the benchmark runs under, for the table's heading.
std::string AllocatorSettings();
