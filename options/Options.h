#pragma once
// The options dialog: every setting of the slide show and the folder list, applied at once.

#include <QDialog>

class TOptions : public QDialog {
    Q_OBJECT
public:
    explicit TOptions(QWidget* parent = nullptr);

    // Puts every setting into its control; each control whose value changes applies it.
    void LoadFromOptions();
    // Shows the dialog non-modal, or brings it to the front when it is already open.
    void ShowDialog();
};

extern TOptions* Options;
