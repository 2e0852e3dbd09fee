// Times the photo index over a folder tree of photos: a first indexing into an empty index,
// then a restart over the same unchanged files, and gives the index file's size.
// Usage: glimmora_index_bench PHOTO_FOLDER INDEX_FOLDER (the photos in PHOTO_FOLDER/*/).
#include "FileSystem.h"
#include "PhotoIndexer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// The seconds one indexer over the index folder takes to catch up with the pictures.
double Follow(const std::string& index, const std::vector<std::string>& pictures, int& read) {
    QElapsedTimer timer;
    timer.start();
    TPhotoIndexer indexer(index, TFileSystem::Native());
    bool caught = false;
    QObject::connect(&indexer, &TPhotoIndexer::Caught, [&](int n) {
        read = n;
        caught = true;
    });
    indexer.Follow(pictures);
    while (!caught)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return timer.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    std::vector<std::string> pictures;
    QDirIterator it(QString::fromLocal8Bit(argv[1]), {QStringLiteral("*.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        pictures.push_back(it.next().toStdString());
    int read = 0;
    const double first = Follow(argv[2], pictures, read);
    std::printf("first indexing: %zu photos, %d read, %.1f s\n", pictures.size(), read, first);
    const double again = Follow(argv[2], pictures, read);
    std::printf("restart: %d read, %.1f s\n", read, again);
    const QString file = QDir(QString::fromLocal8Bit(argv[2])).filePath(TPhotoIndex::FileName);
    std::printf("index: %.1f MB\n", QFileInfo(file).size() / 1e6);
}
