#pragma once
// A viewer over a temporary settings file and picture folder.

#include "FormFixture.h"

#include <QColor>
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

    TViewer& Start() { return StartViewer(); }

    QRect Bounds() const {
        return {Viewer_->Left(), Viewer_->Top(), Viewer_->Width(), Viewer_->Height()};
    }

private:
    std::string PictureFolder_ = Dir.MakeFolder("pictures");
};
