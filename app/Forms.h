#pragma once
// Wires the program's forms together (the viewer reaches the options dialog and the about box
// only through the hooks set here) and to the system's requests to end.

class TAboutBox;
class TOptions;
class TViewer;

// Sets the viewer's hooks to the dialogs given and stacks the dialogs above the viewer; a null
// dialog leaves its hooks unset. The dialogs must outlive the viewer's use of them.
void ConnectForms(TViewer& viewer, TOptions* options, TAboutBox* about);

// The end of the desktop session and the system's requests to end the program (signals) end it
// as its Exit command does, place and settings saved first. A save that fails is reported on
// standard error and the program ends all the same, so that a logout is never held up.
void EndLikeExit(TViewer& viewer);
