/*
 * Joins the viewer to the two dialogs and to the ways the system asks the program to end.
 * ConnectForms fills the viewer's hooks with lambdas holding plain pointers to the dialogs.
 * EndLikeExit builds one guarded closure and gives it both to the termination requests and to the
 * session manager's signal.
 */
#include "Forms.h"

#include "AboutBox.h"
#include "DialogWindow.h"
#include "Options.h"
#include "TerminationRequests.h"
#include "Trace.h"
#include "Viewer.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <exception>

void ConnectForms(TViewer& viewer, TOptions* options, TAboutBox* about) {
    for (QWidget* dialog : {static_cast<QWidget*>(options), static_cast<QWidget*>(about)})
        if (dialog)
            StackAbove(dialog, &viewer);
    if (options) {
        viewer.LoadOptionsHook = [options] { options->LoadFromOptions(); };
        viewer.ShowOptionsHook = [options] { options->ShowDialog(); };
    }
    // options may be null here: the form block skips null entries.
    if (about)
        viewer.ShowAboutHook = [about, &viewer, options] { about->ShowModal({&viewer, options}); };
}

void EndLikeExit(TViewer& viewer) {
    // A QPointer, as a queued call can run after the viewer is gone.
    const QPointer<TViewer> target(&viewer);
    const auto exit = [target] {
        if (!target)
            return;
        try {
            target->aExitExecute();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "glimmora: %s\n", e.what());
            Trace("error", QString::fromLocal8Bit(e.what()));
            QCoreApplication::exit(1);
        }
    };
    RouteTerminationRequests(&viewer, exit);
    // The session manager waits for the reply to its request: end once it has it.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &viewer,
                     [exit] { QTimer::singleShot(0, qGuiApp, exit); });
}
