#pragma once
// The options dialog: every setting of the slide show and the folder list, applied at once to
// the running viewer. It keeps no copy of the settings: each control mirrors a field of the
// viewer's ViewerOptions, and each change of a control, by the user or by LoadFromOptions,
// runs that control's handler.

#include "ui_Options.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QListWidgetItem;
class QPushButton;
class QTimeEdit;
class QValidator;
class TOptionsMore;

class TOptions : public QDialog, public Ui::Options {
    Q_OBJECT
public:
    explicit TOptions(QWidget* parent = nullptr);
    ~TOptions() override;

    // Puts every setting into its control; each control whose value changes applies it.
    void LoadFromOptions();
    // Shows the dialog non-modal, or brings it to the front, restored, when it is already open.
    void ShowDialog();
    // Lets lbFolders scroll sideways as far as its widest entry plus one "x".
    void UpdateFolderListExtent();

    void seHeightChange();
    void seWidthChange();
    void cbTransClick();
    void tbTransChange();
    void cbStickyClick();
    void eStickAtChange();
    void cbTopClick();
    void cbLeftClick();
    void cbRightClick();
    void cbBottomClick();
    // The folder buttons let the catalogue's failures through; the steps after one do not run.
    void bAddClick();
    void bRemoveClick();
    void seTimeChange();
    void cbRandomClick();
    void bOKClick();
    void FormShow();
    void cbRecurseClick();
    void bRefreshClick();
    // Saves the settings; a failure is reported and the dialog closes all the same.
    void FormClose();

    // The folder an entry of lbFolders stands for, in the file system's encoding.
    static std::string FolderOf(const QListWidgetItem* item);

    // The longest slide interval the time box takes, in seconds: the most whole seconds whose
    // milliseconds fit the settings' 32-bit TimerDelay.
    static constexpr int MaxSeconds = 2147483;

    // The second page, which bMore (beside OK) shows; other features add their sections to it.
    TOptionsMore* More = nullptr;
    QPushButton* bMore = nullptr;
    // Quiet hours, on the second page: the switch and the times they begin and end.
    QCheckBox* cbQuiet = nullptr;
    QTimeEdit* teQuietFrom = nullptr;
    QTimeEdit* teQuietTo = nullptr;
    void cbQuietClick();

    // Tests replace the snap distance's error box with this; it gets the caption and the text.
    std::function<void(const QString&, const QString&)> ErrorBoxHook;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the dialog the way the close box does.
    void reject() override;
    // Enter on a focused button presses it; anywhere else it presses nothing.
    void keyPressEvent(QKeyEvent* event) override;
    // A new style or font refits the number boxes.
    void changeEvent(QEvent* event) override;

private:
    // Each number box as designed where its widest number fits, wider where the style or the
    // font needs more.
    void FitNumberBoxes();
    void SetFolderItems();
    // Marks the entry of a folder the catalogue did not find, or takes the mark off.
    void ShowFolderState(QListWidgetItem* item, bool missing);
    // A scan arrived: the count, the list and its missing marks follow, selections kept.
    void ViewerCatalogueChange();
    void ShowPictureCount();
    void ShowStickAtHint();
    void ShowError(const QString& caption, const QString& text);
    void CreateMore();
    QWidget* QuietSection();
    void LoadQuietHours();

    std::unique_ptr<QValidator> SecondsValidator_;
    bool Placed_ = false;

    struct TNumberBox {
        QWidget* Box;
        QLineEdit* Edit;
        int Beside; // the width of what sits beside the text: a spin edit's arrows
        int DesignWidth;
        int Digits; // of the widest number it is made for
    };
    std::vector<TNumberBox> NumberBoxes_;
};

extern TOptions* Options;
