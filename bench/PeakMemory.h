#pragma once
// Peak memory of one way of showing a picture, measured in a process of its own so that no
// case inherits another's heap.

#include <QSize>

#include <string>

enum class TMethod { Program, Floor, Naive };

const char* MethodName(TMethod method);

// Runs the case in a fresh copy of this executable and returns its peak resident memory above
// the same process showing the placeholder, in bytes; negative when the child failed.
long long MeasurePeak(TMethod method, const std::string& path, QSize box);

// The child's side: handles "--peak METHOD PATH WIDTH HEIGHT" and returns its exit code, or -1
// when argv asks for something else.
int RunPeakChild(int argc, char** argv);

// The allocator settings every process of the benchmark runs under, for the table's heading.
std::string AllocatorSettings();
