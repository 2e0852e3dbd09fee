// Helper of the settings-fault tests: loads the settings file given and saves it again one
// generation further, over and over, writing each generation to stdout once its save is
// done. The test kills it at random moments and checks what the file holds.
//
//   glimmora_settings_saver SETTINGS_FILE FOLDER...
#include "SettingsGeneration.h"

#include "RegFileStore.h"
#include "ViewerOptions.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SETTINGS_FILE FOLDER...\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> folders(argv + 2, argv + argc);
    for (;;) {
        TViewerOptions options(std::make_shared<TRegFileStore>(argv[1]));
        options.LoadFromRegistry();
        const int next = Generation(options, folders) + 1;
        SetGeneration(options, next, folders);
        options.SaveToRegistry();
        std::printf("%d\n", next);
        std::fflush(stdout);
    }
}
