#pragma once
// A viewer over a temporary settings file, on a work area of the test's own, with the options
// dialog beside it; error boxes are collected instead of shown.

#include "Application.h"
#include "Options.h"
#include "RegFileStore.h"
#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SettingsPath = Dir.filePath(QStringLiteral("settings.reg")).toStdString();
        Application->ErrorBoxHook = [this](const QString&, const QString& text) {
            Errors.push_back(text.toStdString());
        };
    }

    void TearDown() override {
        Stop();
        Application->ErrorBoxHook = nullptr;
    }

    // Writes settings as the program would, adjusted by the test, before the viewer starts.
    void Settings(const std::function<void(TViewerOptions&)>& adjust) {
        TViewerOptions options(std::make_shared<TRegFileStore>(SettingsPath));
        adjust(options);
        options.SaveToRegistry();
    }

    // The settings as the file now holds them.
    std::unique_ptr<TViewerOptions> SavedSettings() const {
        auto options =
            std::make_unique<TViewerOptions>(std::make_shared<TRegFileStore>(SettingsPath));
        options->LoadFromRegistry();
        return options;
    }

    // Starts the viewer over the settings file (or the given store) and creates the dialog in
    // its design state, as the program does at start-up.
    TOptions& Start(std::shared_ptr<TSettingsStore> store = nullptr,
                    const TFileSystem* fs = nullptr) {
        Stop();
        if (!store)
            store = std::make_shared<TRegFileStore>(SettingsPath);
        Viewer_ = std::make_unique<TViewer>(std::move(store), fs, [this] { return Work; });
        Options_ = std::make_unique<TOptions>();
        Options_->ErrorBoxHook = [this](const QString& caption, const QString& text) {
            StickAtErrors.push_back((caption + QLatin1Char('|') + text).toStdString());
        };
        return *Options_;
    }

    void Stop() {
        Options_.reset();
        Viewer_.reset();
    }

    TViewerOptions& Current() const { return *Viewer_->ViewerOptions; }

    // Creates a folder below the temporary folder, with empty picture files, and returns its path.
    std::string MakeFolder(const QString& relative, int pictures = 0) {
        EXPECT_TRUE(QDir(Dir.path()).mkpath(relative));
        for (int i = 0; i < pictures; ++i) {
            QFile file(Dir.filePath(relative + QStringLiteral("/%1.jpg").arg(i)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return Dir.filePath(relative).toStdString();
    }

    static const char* StickAtErrorText() {
        return "Error|\"Stick Viewer at:\" should be a valid number, please input a valid number";
    }

    QTemporaryDir Dir;
    std::string SettingsPath;
    TWorkArea Work{0, 0, 1280, 770};
    std::vector<std::string> Errors;        // the application's error boxes
    std::vector<std::string> StickAtErrors; // the snap distance's, as "caption|text"
    std::unique_ptr<TViewer> Viewer_;
    std::unique_ptr<TOptions> Options_;
};
