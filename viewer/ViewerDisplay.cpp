// Putting a picture on screen: loading it, fitting the window to it, naming it, drawing it.
#include "Viewer.h"

#include "Application.h"
#include "FileSystem.h"
#include "Fitting.h"
#include "ViewerOptions.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>

namespace {

const char* const TitlePrefix = "Glimmora Viewer - ";

// The text after the last separator, for the title.
QString FileNameOf(const std::string& path) {
    const auto cut = path.find_last_of(PathDelim == '/' ? "/" : "\\:");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// The largest rectangle of the picture's proportions centred in the area.
QRectF ProportionalRect(const QSizeF& picture, const QRectF& area) {
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const QSizeF size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Pure fuchsia is the window's key colour: those pixels show what lies beneath.
void KeyOutFuchsia(QImage& image) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == qRgb(255, 0, 255))
                line[x] = 0;
    }
}

} // namespace

void TViewer::ShowPicture(const std::string& path) {
    if (Fs_->FileExists(path)) {
        Picture_.LoadFromFile(path);
        ++PictureSerial_;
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

QImage TViewer::DrawnPixels(QSize deviceSize) {
    if (DrawnSerial_ != PictureSerial_ || Drawn_.size() != deviceSize) {
        // Remember the attempt first: a picture whose data fails is reported once, not on
        // every repaint.
        DrawnSerial_ = PictureSerial_;
        Drawn_ = QImage();
        QImage pixels = Picture_.Pixels(deviceSize);
        KeyOutFuchsia(pixels);
        Drawn_ = pixels;
    }
    return Drawn_;
}

void TViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (Picture_.Empty())
        return;
    const QRectF target = ProportionalRect(QSizeF(Picture_.Width(), Picture_.Height()), rect());
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize device = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    try {
        painter.drawImage(target, DrawnPixels(device));
    } catch (const std::exception& e) {
        // Thrown through the paint machinery it would leave the window half painted.
        Application->ShowException(e);
    }
}
