#pragma once
// A viewer over a temporary settings file and picture folder.

#include "FormFixture.h"

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QRect>

#include <string>

class ViewerFixture : public FormFixture {
protected:
    // A JPEG of that size in the picture folder; returns its path.
    std::string MakePicture(const std::string& name, int width, int height) {
        const std::string path = Dir / ("pictures/" + name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
        return path;
    }

    std::string PictureFolder() const { return PictureFolder_; }

    TViewer& Start(const TFileSystem* fs = nullptr) { return StartViewer(nullptr, fs); }

    // Lets the window's thread take the answers of the loader until the picture asked for last
    // is on screen (or failed); the test fails after a generous minute.
    void WaitForPicture() {
        const QDeadlineTimer deadline(60000);
        while (Viewer_->PicturePending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ASSERT_FALSE(Viewer_->PicturePending()) << "the picture never arrived";
    }
    // Shows the picture as ShowPicture does and waits until it is on screen (or failed).
    void Show(const std::string& path) {
        Viewer_->ShowPicture(path);
        WaitForPicture();
    }

    QRect Bounds() const {
        return {Viewer_->Left(), Viewer_->Top(), Viewer_->Width(), Viewer_->Height()};
    }

private:
    std::string PictureFolder_ = Dir.MakeFolder("pictures");
};
