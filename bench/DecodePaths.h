#pragma once
// The three ways of getting a picture onto the screen that the benchmark compares.

#include <QImage>
#include <QSize>

#include <string>

class TPicture;

// The viewer's fit: the picture fills box on one side with its proportions kept, each side
// rounded to the nearest integer with halves to even.
QSize FittedSize(QSize picture, QSize box);

// The program: load the file into the picture (all formats on) and get its pixels at the
// fitted size.
QImage ProgramPath(TPicture& picture, const std::string& path, QSize box);

// The floor: libjpeg-turbo alone decodes the file at the smallest DCT scale that covers the
// fitted size, into one reused row. Returns that scale's numerator over 8.
int FloorPath(const std::string& path, QSize box);

// The naive Qt program: QImage reads the whole picture, then a smooth scale to the fitted size.
QImage NaivePath(const std::string& path, QSize box);

// What libjpeg keeps for a progressive picture while it decodes: every DCT coefficient of it.
long long CoefficientBufferBytes(const std::string& path);
