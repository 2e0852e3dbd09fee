#pragma once
// The base of the widget and dialog tests: a viewer over temporary settings (a file, or on
// Windows a registry key of the test's own), on a work
// area of the test's own, with the error boxes collected instead of shown.

#include "Application.h"
#include "PhotoLibrary.h"
#include "PictureLoader.h"
#include "TestSettingsStore.h"
#include "TestSupport.h"
#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // What the program keeps beside its settings (the autostart entry) goes here too.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Dir / "config"));
        Application->ErrorBoxHook = [this](const QString&, const QString& text) {
            Errors.push_back(text.toStdString());
        };
        Application->NoteBoxHook = [this](const QString&, const QString& text) {
            Notes.push_back(text.toStdString());
        };
    }

    void TearDown() override {
        StopForms();
        Application->ErrorBoxHook = nullptr;
        Application->NoteBoxHook = nullptr;
        // The loader's threads may still read through the test's file system.
        EXPECT_TRUE(TPictureLoader::WaitForThreads(60000));
        RemoveSettings(SettingsPath);
    }

    // Writes settings as the program would, adjusted by the test, before the viewer starts.
    void Settings(const std::function<void(TViewerOptions&)>& adjust) {
        TViewerOptions options(MakeSettingsStore(SettingsPath));
        adjust(options);
        options.SaveToRegistry();
    }

    // The settings as the file now holds them.
    std::unique_ptr<TViewerOptions> SavedSettings() const {
        auto options = std::make_unique<TViewerOptions>(MakeSettingsStore(SettingsPath));
        options->LoadFromRegistry();
        return options;
    }

    // Starts the viewer over the settings file (or the given store) and file system, and
    // waits until its catalogue has been read unless told not to.
    TViewer& StartViewer(std::shared_ptr<TSettingsStore> store = nullptr,
                         const TFileSystem* fs = nullptr, bool waitForCatalogue = true) {
        StopForms();
        if (!store)
            store = MakeSettingsStore(SettingsPath);
        Viewer_ = std::make_unique<TViewer>(std::move(store), fs, [this] {
            std::vector<TWorkArea> areas{Work};
            areas.insert(areas.end(), MoreMonitors.begin(), MoreMonitors.end());
            return areas;
        });
        if (waitForCatalogue)
            WaitForCatalogue();
        return *Viewer_;
    }

    // Handles events until the viewer's catalogue scans have arrived (at most 20 s, a failure
    // past that).
    void WaitForCatalogue() {
        const QDeadlineTimer deadline(20000);
        while (Viewer_ && Viewer_->CatalogueBusy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(Viewer_ && Viewer_->CatalogueBusy()) << "the catalogue never arrived";
    }

    // Ends what the test started, the windows above the viewer first; scan threads, and the
    // loader's (pictures read ahead once a catalogue arrives), end before the file system they
    // read goes. A read the test keeps stalled is waited for only so long: TearDown reports it.
    virtual void StopForms() {
        Viewer_.reset();
        const QDeadlineTimer deadline(20000);
        while (TPhotoLibrary::ThreadsRunning() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        TPictureLoader::WaitForThreads(static_cast<int>(deadline.remainingTime()));
    }

    // Forgets the saved settings, so that the next start begins from none.
    void ForgetSettings() const { RemoveSettings(SettingsPath); }

    TViewerOptions& Current() const { return *Viewer_->ViewerOptions; }

    TTempDir Dir;
    std::string SettingsPath = Dir / "settings.reg";
    TWorkArea Work{0, 0, 1280, 770};     // the primary monitor's work area
    std::vector<TWorkArea> MoreMonitors; // the others', if any
    std::vector<std::string> Errors;     // the application's error boxes
    std::vector<std::string> Notes;      // the application's notes
    std::unique_ptr<TViewer> Viewer_;
};
