// Opens the photo index in the folder given, checks it whole, then indexes photos over and over
// until killed, telling each commit: "open N" once the index opened whole with N photos, then
// "committed N" after each transaction. A failed check ends it with status 1.
#include "PhotoIndex.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int Photos = 20000;
constexpr int Batch = 50;

// The index file's own check, apart from the index's code.
bool WholeAndCount(const std::string& file, long long& count) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_ROW &&
         std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    stmt = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "SELECT count(*) FROM photo", -1, &stmt, nullptr) == SQLITE_OK &&
         sqlite3_step(stmt) == SQLITE_ROW;
    if (ok)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    try {
        TPhotoIndex index(argv[1]);
        long long count = 0;
        if (!index.SetAside().empty() || !WholeAndCount(index.FilePath(), count)) {
            std::printf("damaged\n");
            return 1;
        }
        std::printf("open %lld\n", count);
        std::fflush(stdout);
        // Once every photo is in, the same photos are indexed again with a new stamp, as a
        // rereading of changed files does, so the kills also land in updates.
        for (long long round = 1;; ++round) {
            for (long long next = count; next < Photos; next += Batch) {
                std::vector<TIndexedPhoto> batch;
                for (long long i = next; i < next + Batch && i < Photos; ++i) {
                    TIndexedPhoto p;
                    p.Path =
                        "/photos/" + std::to_string(i / 1000) + "/" + std::to_string(i) + ".jpg";
                    p.Size = 100000 + i;
                    p.Modified = round;
                    p.Taken = "2020-01-01T12:00:00";
                    batch.push_back(p);
                }
                index.Put(batch);
                count = std::max(count, std::min<long long>(next + Batch, Photos));
                std::printf("committed %lld\n", count);
                std::fflush(stdout);
            }
            count = 0;
        }
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
}
