// What a slide from the cache of drawn pictures costs: finding and reading one entry, at the
// drawn sizes a frame shows (whatever the photo's own size, only the drawn copy is read).
// The entry sits in the page cache, as one shown in the last rounds does.
#include "DrawnCache.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void CacheRead(benchmark::State& state) {
    const QSize drawn(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    TDrawnCache cache(dir.path());
    QImage pixels(drawn, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.setPixel(x, y, qRgb(x * 7, y * 3, (x ^ y) & 255));
    const TDrawnKey key{"/photos/a.jpg", "1:2", drawn, 1, TDrawnCache::ColourHandling()};
    cache.Keep(key, {pixels, QSize(6000, 4000), QDateTime()});
    for (auto _ : state) {
        const TDrawnEntry entry = cache.Find(key);
        if (entry.Pixels.isNull())
            state.SkipWithError("the entry was not found");
        benchmark::DoNotOptimize(entry.Pixels.constBits());
    }
}

} // namespace

BENCHMARK(CacheRead)
    ->Args({340, 227})
    ->Args({1920, 1280})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
