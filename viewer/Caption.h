#pragma once
// The caption's texts, chosen to fit the photo they are drawn over.

#include <QDateTime>
#include <QFontMetricsF>
#include <QString>

// When the photo was taken, in the locale's words: the longest of its forms (short date and
// time, the date and the time without seconds, both in narrow form, the narrow date alone)
// whose text fits width pixels in metrics' font; the narrowest, cut at its end, when none does.
QString FittingDate(const QDateTime& taken, const QFontMetricsF& metrics, qreal width);
