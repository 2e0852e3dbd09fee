#pragma once
// The about box: the program's name, version, copyright and two links.

#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Shows the box modally. Throws when it is already open.
    int ShowModal();
};

extern TAboutBox* AboutBox;
