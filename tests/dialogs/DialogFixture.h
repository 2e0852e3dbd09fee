#pragma once
// A viewer over a temporary settings file with the options dialog beside it, wired as the
// program wires them.

#include "FormFixture.h"
#include "Forms.h"
#include "Options.h"

#include <memory>
#include <string>
#include <vector>

class DialogFixture : public FormFixture {
protected:
    // Starts the viewer over the settings file (or the given store) and creates the dialog in
    // its design state, as the program does at start-up.
    TOptions& Start(std::shared_ptr<TSettingsStore> store = nullptr,
                    const TFileSystem* fs = nullptr) {
        TViewer& viewer = StartViewer(std::move(store), fs);
        Options_ = std::make_unique<TOptions>();
        ConnectForms(viewer, Options_.get(), nullptr);
        Options_->ErrorBoxHook = [this](const QString& caption, const QString& text) {
            StickAtErrors.push_back((caption + QLatin1Char('|') + text).toStdString());
        };
        return *Options_;
    }

    void StopForms() override {
        Options_.reset();
        FormFixture::StopForms();
    }

    // Creates a folder below the temporary folder, with empty picture files, and returns its path.
    std::string MakeFolder(const std::string& relative, int pictures = 0) {
        const std::string folder = Dir.MakeFolder(relative);
        for (int i = 0; i < pictures; ++i)
            Dir.MakeFile(relative + "/" + std::to_string(i) + ".jpg");
        return folder;
    }

    static const char* StickAtErrorText() {
        return "Error|\"Stick Viewer at:\" should be a valid number, please input a valid number";
    }

    std::vector<std::string> StickAtErrors; // the snap distance's, as "caption|text"
    std::unique_ptr<TOptions> Options_;
};
