#pragma once
// Wires the program's forms together: the viewer reaches the options dialog and the about box
// only through the hooks set here.

class TAboutBox;
class TOptions;
class TViewer;

// Sets the viewer's hooks to the dialogs given; a null dialog leaves its hooks unset. The
// dialogs must outlive the viewer's use of them.
void ConnectForms(TViewer& viewer, TOptions* options, TAboutBox* about);
