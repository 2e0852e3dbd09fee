/*
 * Moves the viewer's settings between the fields of TViewerOptions and the settings store. One
 * table pairs each stored value name with a member pointer, and both loading and saving walk it,
 * so a new switch or number needs only its field and a table row. Folders go separately, as
 * numbered values ahead of the table's. Load and save each open their own TRegistry, whose
 * destructor closes the key on every way out.
 */
#include "ViewerOptions.h"

#include "Errors.h"
#include "Registry.h"
#include "SettingsStore.h"

#include <limits>
#include <utility>

const char* const OptionsKey = "Software\\Vistrelle (Glimmora)\\Options\\";
const char* const ProductName = "Vistrelle (Glimmora)";

namespace {

// Exactly one pointer per row may be set: the loops test Switch and otherwise use Number
// unchecked. Row order is also read order, so it decides which fields are already replaced when a
// bad value stops a load.
const std::vector<TViewerSetting> Settings = {
    {"Transparency", &TViewerOptions::Transparency, nullptr},
    {"StickyViewer", &TViewerOptions::StickyViewer, nullptr},
    {"StickAtTop", &TViewerOptions::StickAtTop, nullptr},
    {"StickAtLeft", &TViewerOptions::StickAtLeft, nullptr},
    {"StickAtRight", &TViewerOptions::StickAtRight, nullptr},
    {"StickAtBottom", &TViewerOptions::StickAtBottom, nullptr},
    {"RandomImages", &TViewerOptions::RandomImages, nullptr},
    {"RecurseDirectories", &TViewerOptions::RecurseDirectories, nullptr},
    {"StickAt", nullptr, &TViewerOptions::StickAt},
    {"TimerDelay", nullptr, &TViewerOptions::TimerDelay},
    {"TransparencyValue", nullptr, &TViewerOptions::TransparencyValue},
    {"ViewerHeight", nullptr, &TViewerOptions::ViewerHeight},
    {"ViewerWidth", nullptr, &TViewerOptions::ViewerWidth},
    {"ViewerTop", nullptr, &TViewerOptions::ViewerTop},
    {"ViewerLeft", nullptr, &TViewerOptions::ViewerLeft},
    {"ShuffleDeck", &TViewerOptions::ShuffleDeck, nullptr},
    {"PauseOnHover", &TViewerOptions::PauseOnHover, nullptr},
    {"ShowCaption", &TViewerOptions::ShowCaption, nullptr},
    {"AllPictureFormats", &TViewerOptions::AllPictureFormats, nullptr},
    {"NoTrayHintShown", &TViewerOptions::NoTrayHintShown, nullptr},
    {"WaylandNoteShown", &TViewerOptions::WaylandNoteShown, nullptr},
    {"StepAsideFullScreen", &TViewerOptions::StepAsideFullScreen, nullptr},
    {"QuietFrom", nullptr, &TViewerOptions::QuietFrom},
    {"QuietTo", nullptr, &TViewerOptions::QuietTo},
};

std::string DirectoryName(int number) {
    return "Directory" + std::to_string(number);
}

} // namespace

const std::vector<TViewerSetting>& ViewerSettings() {
    return Settings;
}

TViewerOptions::TViewerOptions(std::shared_ptr<TSettingsStore> store, const TFileSystem*)
    : Store_(store ? std::move(store)
                   : std::shared_ptr<TSettingsStore>(MakeNativeSettingsStore())) {}

TViewerOptions::~TViewerOptions() = default;

int TViewerOptions::AddDirectory(const std::string& path) {
    try {
        return Directories.Add(path);
    } catch (const EStringListError&) {
        return -1;
    }
}

void TViewerOptions::LoadFromRegistry() {
    TRegistry registry(*Store_);
    if (!registry.OpenKey(OptionsKey, false))
        return;
    try {
        // Folders are taken as listed, also one that is missing now: a disk plugged in later
        // or a share mounted late brings it back, and the next save must not lose it.
        for (int n = 1; registry.ValueExists(DirectoryName(n)); ++n) {
            // Numbering must have no gaps, since the first missing number ends the list: with
            // Directory1 and Directory3 stored, only Directory1 is read. An empty value is skipped
            // without ending it.
            const std::string path = registry.ReadString(DirectoryName(n));
            if (!path.empty())
                AddDirectory(path);
        }
        for (const TViewerSetting& s : Settings) {
            // A value not stored leaves its field alone; ReadInteger would throw for it.
            if (!registry.ValueExists(s.Name))
                continue;
            if (s.Switch)
                this->*s.Switch = registry.ReadBool(s.Name);
            else
                this->*s.Number = registry.ReadInteger(s.Name);
        }
    } catch (const ERegistryException&) {
        // What follows the value that failed is lost at the next save unless kept.
        Store_->KeepDamaged();
        throw;
    }
}

void TViewerOptions::SaveToRegistry() {
    TRegistry registry(*Store_);
    // Deleting first clears leftovers: after going from three folders to two, an old Directory3
    // would otherwise be loaded again.
    registry.DeleteKey(OptionsKey);
    if (!registry.OpenKey(OptionsKey, true))
        return;
    // Loading starts at Directory1, so this entry is never read as a folder; as the first value
    // written, it is the name Flush reports on failure.
    registry.WriteString(DirectoryName(0), "");
    for (int i = 1; i <= Directories.Count(); ++i)
        registry.WriteString(DirectoryName(i), Directories[i - 1]);
    for (const TViewerSetting& s : Settings) {
        if (s.Switch)
            registry.WriteBool(s.Name, this->*s.Switch);
        else
            registry.WriteInteger(s.Name, this->*s.Number);
    }
    registry.Flush(DirectoryName(0));
}

void TViewerOptions::SetTimerDelaySeconds(std::int32_t seconds) {
    constexpr std::int32_t maxSeconds = std::numeric_limits<std::int32_t>::max() / 1000;
    // Capped before multiplying, so the product cannot overflow: 5 gives 5000, 3000000 gives
    // 2147483000, -3 gives 0.
    TimerDelay = seconds > 0 ? (seconds > maxSeconds ? maxSeconds : seconds) * 1000 : 0;
}
