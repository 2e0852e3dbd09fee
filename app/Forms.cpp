#include "Forms.h"

#include "AboutBox.h"
#include "Options.h"
#include "Viewer.h"

void ConnectForms(TViewer& viewer, TOptions* options, TAboutBox* about) {
    if (options) {
        viewer.LoadOptionsHook = [options] { options->LoadFromOptions(); };
        viewer.ShowOptionsHook = [options] { options->ShowDialog(); };
    }
    if (about)
        viewer.ShowAboutHook = [about, &viewer, options] { about->ShowModal({&viewer, options}); };
}
