// Putting a picture on screen: loading it, fitting the window to it, naming it, drawing it.
#include "Viewer.h"

#include "Application.h"
#include "FileSystem.h"
#include "Fitting.h"
#include "ViewerOptions.h"
#include "WindowHints.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

namespace {

const char* const TitlePrefix = "Glimmora Viewer - ";

// The text after the last separator, for the title.
QString FileNameOf(const std::string& path) {
    const auto cut = path.find_last_of(PathDelim == '/' ? "/" : "\\:");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return QFile::decodeName(QByteArray::fromStdString(name));
}

} // namespace

void TViewer::ShowPicture(const std::string& path) {
    if (Fs_->FileExists(path)) {
        Picture_.LoadFromFile(path, ViewerOptions->AllPictureFormats);
        ++PictureSerial_;
        Canvas_.PictureChanged();
        ResetShape();
        update();
    }
    const TWorkArea work = WorkArea();
    const TFittedSize fit = FitToBox(Picture_.Width(), Picture_.Height(),
                                     ViewerOptions->ViewerWidth, ViewerOptions->ViewerHeight);
    const TTouchedEdges touched = TouchedEdges(Left(), Top(), Width(), Height(), work);
    SetHeight(fit.Height);
    SetWidth(fit.Width);
    if (touched.Top)
        SetTop(work.Top);
    if (touched.Left)
        SetLeft(work.Left);
    if (touched.Bottom)
        SetTop(work.Bottom - Height());
    if (touched.Right)
        SetLeft(work.Right - Width());
    SetTitle(QString::fromLatin1(TitlePrefix) + FileNameOf(path));
}

void TViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    try {
        Canvas_.Draw(painter, Picture_, rect(), devicePixelRatioF());
        CheckRestOfPicture();
    } catch (const std::exception& e) {
        // Thrown through the paint machinery it would leave the window half painted.
        Application->ShowException(e);
    }
    // What is not drawn, or drawn fully see-through, shows what lies beneath and passes clicks
    // on to it.
    const QRegion drawn = Canvas_.DrawnRegion();
    if (drawn != Shape_ || !ShapeSet_) {
        Shape_ = drawn;
        ShapeSet_ = true;
        SetWindowShape(this, &drawn);
    }
}

void TViewer::CheckRestOfPicture() {
    // A small drawing of a progressive file reads only its first scans; damage further on is
    // looked for once the picture is on screen, away from the window's thread.
    std::function<int()> check = Picture_.RestCheck();
    if (!check)
        return;
    const QPointer<TViewer> viewer(this);
    const int serial = PictureSerial_;
    QThreadPool::globalInstance()->start([viewer, serial, check = std::move(check)] {
        const int code = check();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [viewer, serial, code] {
                if (!viewer || viewer->PictureSerial_ != serial)
                    return;
                try {
                    viewer->Picture_.RestChecked(code);
                } catch (const std::exception& e) {
                    Application->ShowException(e);
                }
            },
            Qt::QueuedConnection);
    });
}

void TViewer::ResetShape() {
    // The whole window until the next paint finds what it draws: a shape left from before could
    // hide the window from the paint that would mend it.
    if (ShapeSet_)
        SetWindowShape(this, nullptr);
    ShapeSet_ = false;
    update();
}
