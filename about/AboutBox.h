#pragma once
// The about box: the program's name, version and copyright, and two links, a mail to the
// support address and the homepage, opened by the desktop's own handlers.

#include "ui_AboutBox.h"

#include <QDialog>

#include <functional>
#include <vector>

class QEventLoop;
class QUrl;

class TAboutBox : public QDialog, public Ui::AboutBox {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // Shows the box modally, centred the first time and afterwards where the user left it: the
    // blocked windows (the program's forms) take no input until it closes, every other window,
    // the tray icon's menu among them, stays usable. Throws when the box is already open, after
    // bringing it to the front.
    int ShowModal(const std::vector<QWidget*>& blocked = {});

    void lbEMailClick();
    void lbHomePageClick();
    // Hands the link to the desktop's default handler; false, and nothing opened, when the
    // link is longer than MaxLinkLength characters.
    bool OpenLink(const QString& link);

    static constexpr int MaxLinkLength = 79;
    // The least contrast of a link against the box's background (WCAG's for normal text).
    static constexpr double MinLinkContrast = 4.5;
    static const char* const SupportMailAddress;
    static const char* const HomePageAddress;

    // Tests replace the desktop's handler with this.
    std::function<void(const QUrl&)> OpenUrlHook;

protected:
    // Escape does not close the box; Enter presses the focused button, else OK.
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A new palette or style recolours the links.
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void MakeLink(QLabel* label);
    void ColourLink(QLabel* label);

    QEventLoop* Loop_ = nullptr; // ShowModal's, while it runs
    bool LinksMade_ = false;     // the labels exist and look like links
};

extern TAboutBox* AboutBox;
