#pragma once
// A viewer over a temporary settings file and picture folder, on a work area of the test's own.

#include "Application.h"
#include "RegFileStore.h"
#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QDir(Dir.path()).mkdir(QStringLiteral("pictures"));
        SettingsPath = Dir.filePath(QStringLiteral("settings.reg")).toStdString();
        Application->ErrorBoxHook = [this](const QString&, const QString& text) {
            Errors.push_back(text.toStdString());
        };
    }

    void TearDown() override {
        Viewer_.reset();
        Application->ErrorBoxHook = nullptr;
    }

    // A JPEG of that size in the picture folder; returns its path.
    std::string MakePicture(const QString& name, int width, int height) {
        const QString path = Dir.filePath(QStringLiteral("pictures/") + name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        EXPECT_TRUE(image.save(path, "JPG"));
        return path.toStdString();
    }

    std::string PictureFolder() const {
        return Dir.filePath(QStringLiteral("pictures")).toStdString();
    }

    // Writes settings as the program would, adjusted by the test, before the viewer starts.
    void Settings(const std::function<void(TViewerOptions&)>& adjust) {
        TViewerOptions options(std::make_shared<TRegFileStore>(SettingsPath));
        adjust(options);
        options.SaveToRegistry();
    }

    TViewer& Start() {
        Viewer_ = std::make_unique<TViewer>(std::make_shared<TRegFileStore>(SettingsPath), nullptr,
                                            [this] { return Work; });
        return *Viewer_;
    }

    QRect Bounds() const {
        return {Viewer_->Left(), Viewer_->Top(), Viewer_->Width(), Viewer_->Height()};
    }

    QTemporaryDir Dir;
    std::string SettingsPath;
    TWorkArea Work{0, 0, 1280, 770};
    std::vector<std::string> Errors;
    std::unique_ptr<TViewer> Viewer_;
};
