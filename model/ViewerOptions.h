#pragma once
// The program's settings: eight switches, seven numbers, the folder list and the menu's extra
// switches, read from and written to the settings store under one key.

#include "FolderList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFileSystem;
class TSettingsStore;

class TViewerOptions {
public:
    // Settings with their defaults; the store is where LoadFromRegistry and SaveToRegistry go
    // (the platform's own when none is given). Loading checks no folder, so the file system is
    // not used; the parameter stays for callers that pass one.
    explicit TViewerOptions(std::shared_ptr<TSettingsStore> store = nullptr,
                            const TFileSystem* fs = nullptr);
    ~TViewerOptions();

    bool Transparency = true;
    bool StickyViewer = true;
    bool StickAtTop = true;
    bool StickAtLeft = true;
    bool StickAtRight = true;
    bool StickAtBottom = true;
    bool RandomImages = true;
    bool RecurseDirectories = true;
    std::int32_t StickAt = 20;            // snap distance, pixels
    std::int32_t TimerDelay = 10000;      // slide interval, milliseconds; 0 = no slide show
    std::int32_t TransparencyValue = 154; // alpha, 0..255
    std::int32_t ViewerHeight = 255;      // maximum box, pixels
    std::int32_t ViewerWidth = 340;
    std::int32_t ViewerTop = 0; // window position saved at Exit, screen pixels
    std::int32_t ViewerLeft = 0;
    TFolderList Directories;
    // The menu's extras, each a value of its own after the others.
    bool ShuffleDeck = false;       // random order shows every picture once before any again
    bool PauseOnHover = true;       // the slide show holds while the pointer rests on the picture
    bool ShowCaption = true;        // the pointer on the picture shows its name and date
    bool AllPictureFormats = false; // the catalogue also takes PNG, WebP, HEIC/HEIF and AVIF
    // A full-screen program on the frame's monitor hides the frame and holds its show.
    bool StepAsideFullScreen = true;
    // Quiet hours, minutes after midnight (TQuietHours); -1 for none.
    std::int32_t QuietFrom = -1;
    std::int32_t QuietTo = -1;
    // Hiding the viewer on a desktop without a system tray has once said how to bring it back.
    bool NoTrayHintShown = false;
    // Starting on Wayland without XWayland has once said what the viewer cannot do there.
    bool WaylandNoteShown = false;

    // Adds the path at its sorted place and returns the index; -1 when already listed.
    int AddDirectory(const std::string& path);
    // Reads the settings key into the fields; a missing key leaves them as they are, and every
    // listed folder is kept whether it exists now or not. Throws
    // ERegistryException on a value of the wrong type (fields read before it keep their new
    // values; the store keeps what it holds before the next save replaces it) and on a
    // settings store that cannot be read.
    void LoadFromRegistry();
    // Replaces the settings key by the fields; a key that cannot be created is no error.
    // Throws ERegistryException when a value cannot be written or the store cannot be made
    // durable ("Failed to set data for 'Directory0'"; the old settings then stay).
    void SaveToRegistry();
    // TimerDelay := seconds * 1000 when seconds > 0, else 0. Above 2147483 seconds the
    // product does not fit: TimerDelay becomes 2147483000, the most whole seconds that fit.
    void SetTimerDelaySeconds(std::int32_t seconds);

    TSettingsStore& Store() const { return *Store_; }

private:
    std::shared_ptr<TSettingsStore> Store_;
};

// One switch or number of the settings: its value's name in the store and its member, exactly
// one of the two pointers set.
struct TViewerSetting {
    const char* Name;
    bool TViewerOptions::*Switch;
    std::int32_t TViewerOptions::*Number;
};

// Every switch and number in the order the store holds them: the switches, then the numbers,
// then the menu's extra switches (which the options dialog does not show).
const std::vector<TViewerSetting>& ViewerSettings();

// The settings key below HKEY_CURRENT_USER.
extern const char* const OptionsKey;
// The product's name, shared by the settings key and the about box.
extern const char* const ProductName;
