// The options dialog: opening and closing, loading the controls from the settings, and the
// handlers that apply each control to the viewer.
#include "Options.h"

#include "Application.h"
#include "DialogWindow.h"
#include "NumberWidth.h"
#include "Timer.h"
#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"
#include "WholeNumber.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <cmath>

TOptions* Options = nullptr;

namespace {

// The time box takes no number of seconds whose milliseconds would not fit TimerDelay.
class TSecondsValidator : public QValidator {
public:
    State validate(QString& input, int&) const override {
        const std::optional<std::int64_t> n = ParseWholeNumber64(input);
        return n && *n > TOptions::MaxSeconds ? Invalid : Acceptable;
    }
};

} // namespace

TOptions::TOptions(QWidget* parent)
    : QDialog(parent, DialogFlags), SecondsValidator_(std::make_unique<TSecondsValidator>()) {
    ::Options = this;
    setupUi(this);
    seTime->SetValidator(SecondsValidator_.get());
    // Sizes up to four digits, as screens have; the snap distance up to three. The widths the
    // form was designed with are the least each box takes.
    const auto spin = [](TSpinEdit* box) {
        return TNumberBox{box, box->Edit(), box->UpButton()->minimumWidth(), box->minimumWidth(),
                          4};
    };
    NumberBoxes_ = {spin(seTime),
                    spin(seHeight),
                    spin(seWidth),
                    {eStickAt, eStickAt, 0, eStickAt->minimumWidth(), 3}};
    FitNumberBoxes();

    // Connected after the controls took their design values, so that creating the dialog runs
    // no handler. Each signal fires when, and only when, its control's value changes.
    connect(seHeight, &TSpinEdit::Change, this, &TOptions::seHeightChange);
    connect(seWidth, &TSpinEdit::Change, this, &TOptions::seWidthChange);
    connect(cbTrans, &QCheckBox::toggled, this, &TOptions::cbTransClick);
    connect(tbTrans, &QSlider::valueChanged, this, &TOptions::tbTransChange);
    connect(cbSticky, &QCheckBox::toggled, this, &TOptions::cbStickyClick);
    connect(eStickAt, &QLineEdit::textChanged, this, &TOptions::eStickAtChange);
    connect(cbTop, &QCheckBox::toggled, this, &TOptions::cbTopClick);
    connect(cbLeft, &QCheckBox::toggled, this, &TOptions::cbLeftClick);
    connect(cbRight, &QCheckBox::toggled, this, &TOptions::cbRightClick);
    connect(cbBottom, &QCheckBox::toggled, this, &TOptions::cbBottomClick);
    connect(bAdd, &QPushButton::clicked, this, Reporting(this, &TOptions::bAddClick));
    connect(bRemove, &QPushButton::clicked, this, Reporting(this, &TOptions::bRemoveClick));
    connect(seTime, &TSpinEdit::Change, this, &TOptions::seTimeChange);
    connect(cbRandom, &QCheckBox::toggled, this, &TOptions::cbRandomClick);
    connect(bOK, &QPushButton::clicked, this, &TOptions::bOKClick);
    connect(cbRecurse, &QCheckBox::toggled, this, &TOptions::cbRecurseClick);
    connect(bRefresh, &QPushButton::clicked, this, Reporting(this, &TOptions::bRefreshClick));
    if (Viewer)
        connect(Viewer, &TViewer::CatalogueChanged, this, &TOptions::ViewerCatalogueChange);
    CreateMore();
}

TOptions::~TOptions() {
    if (::Options == this)
        ::Options = nullptr;
}

void TOptions::ShowDialog() {
    BringToFront(this);
}

void TOptions::keyPressEvent(QKeyEvent* event) {
    if (!PressFocusedButton(this, event))
        QDialog::keyPressEvent(event);
}

void TOptions::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        FitNumberBoxes();
    QDialog::changeEvent(event);
}

void TOptions::FitNumberBoxes() {
    for (const TNumberBox& n : NumberBoxes_)
        n.Box->setFixedWidth(std::max(n.DesignWidth, NumberBoxWidth(*n.Edit, n.Digits) + n.Beside));
}

void TOptions::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (!Placed_) {
            // Centred the first time; afterwards the window stays where the user left it.
            CentreOnScreen(this);
            Placed_ = true;
        }
        try {
            FormShow();
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    }
    QDialog::showEvent(event);
}

void TOptions::FormShow() {
    LoadFromOptions();
}

void TOptions::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TOptions::reject() {
    close();
}

void TOptions::bOKClick() {
    close();
}

void TOptions::FormClose() {
    // A size still being typed is limited now, as leaving its box would, so that what is saved
    // is what the viewer goes on with.
    seHeight->LimitValue();
    seWidth->LimitValue();
    try {
        Viewer->ViewerOptions->SaveToRegistry();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

// The order matters: each assignment that changes a control runs its handler at once, and the
// size boxes' limits must be in place before their values arrive.
void TOptions::LoadFromOptions() {
    const TViewerOptions& o = *Viewer->ViewerOptions;
    cbTrans->setChecked(o.Transparency);
    // Limited to the track bar's range before rounding, which would wrap a value far outside it:
    // the track bar's nearer end then gives the strength.
    const double position = std::clamp(o.TransparencyValue / 255.0 * 1000.0,
                                       double(tbTrans->minimum()), double(tbTrans->maximum()));
    tbTrans->setValue(static_cast<int>(std::lround(position)));
    seTime->SetValue(o.TimerDelay / 1000);
    const TWorkArea area = Viewer->WorkArea();
    seHeight->SetMaxValue(area.Height());
    seHeight->SetValue(o.ViewerHeight);
    seWidth->SetMaxValue(area.Width());
    seWidth->SetValue(o.ViewerWidth);
    cbSticky->setChecked(o.StickyViewer);
    eStickAt->setText(QString::number(o.StickAt));
    cbTop->setChecked(o.StickAtTop);
    cbLeft->setChecked(o.StickAtLeft);
    cbRight->setChecked(o.StickAtRight);
    cbBottom->setChecked(o.StickAtBottom);
    cbRandom->setChecked(o.RandomImages);
    cbRecurse->setChecked(o.RecurseDirectories);
    SetFolderItems();
    UpdateFolderListExtent();
    ShowPictureCount();
    ShowStickAtHint();
    LoadQuietHours();
}

void TOptions::seHeightChange() {
    const int bottom = Viewer->Top() + Viewer->Height();
    Viewer->SetHeight(seHeight->Value());
    Viewer->ViewerOptions->ViewerHeight = seHeight->Value();
    Viewer->SetTop(bottom - Viewer->Height());
}

void TOptions::seWidthChange() {
    const int right = Viewer->Left() + Viewer->Width();
    Viewer->SetWidth(seWidth->Value());
    Viewer->ViewerOptions->ViewerWidth = seWidth->Value();
    Viewer->SetLeft(right - Viewer->Width());
}

void TOptions::cbTransClick() {
    const bool on = cbTrans->isChecked();
    Viewer->SetAlphaBlend(on);
    Viewer->ViewerOptions->Transparency = on;
    tbTrans->setEnabled(on);
}

void TOptions::tbTransChange() {
    Viewer->SetAlphaBlendValue(tbTrans->value() * 255 / 1000);
    Viewer->ViewerOptions->TransparencyValue = Viewer->AlphaBlendValue();
    // A quarter of 256 steps shows as 25%: the divisor is 256, rounded half away from zero.
    const long percent = std::lround(Viewer->AlphaBlendValue() * 100 / 256.0);
    cbTrans->setText(QStringLiteral("&Transparency (%1%)").arg(percent));
}

void TOptions::cbStickyClick() {
    const bool on = cbSticky->isChecked();
    Viewer->ViewerOptions->StickyViewer = on;
    for (QWidget* control : {static_cast<QWidget*>(eStickAt), static_cast<QWidget*>(cbTop),
                             static_cast<QWidget*>(cbLeft), static_cast<QWidget*>(cbRight),
                             static_cast<QWidget*>(cbBottom)})
        control->setEnabled(on);
}

void TOptions::eStickAtChange() {
    const QString text = eStickAt->text();
    if (text.isEmpty())
        return;
    const std::optional<std::int32_t> n = ParseWholeNumber(text);
    if (!n) {
        ShowError(QStringLiteral("Error"),
                  QStringLiteral("\"Stick Viewer at:\" should be a valid number, please input a "
                                 "valid number"));
        return;
    }
    std::int32_t distance = *n;
    if (distance < 0) {
        distance = 0;
        // Runs this handler again for "0" before going on.
        eStickAt->setText(QStringLiteral("0"));
    }
    Viewer->ViewerOptions->StickAt = distance;
    ShowStickAtHint();
}

void TOptions::cbTopClick() {
    Viewer->ViewerOptions->StickAtTop = cbTop->isChecked();
}

void TOptions::cbLeftClick() {
    Viewer->ViewerOptions->StickAtLeft = cbLeft->isChecked();
}

void TOptions::cbRightClick() {
    Viewer->ViewerOptions->StickAtRight = cbRight->isChecked();
}

void TOptions::cbBottomClick() {
    Viewer->ViewerOptions->StickAtBottom = cbBottom->isChecked();
}

void TOptions::seTimeChange() {
    Viewer->ViewerOptions->SetTimerDelaySeconds(seTime->Value());
    Viewer->Timer1->SetInterval(Viewer->ViewerOptions->TimerDelay);
    Viewer->Timer1->SetEnabled(seTime->Value() != 0);
}

void TOptions::cbRandomClick() {
    Viewer->ViewerOptions->RandomImages = cbRandom->isChecked();
}

void TOptions::cbRecurseClick() {
    Viewer->ViewerOptions->RecurseDirectories = cbRecurse->isChecked();
}

void TOptions::ShowStickAtHint() {
    eStickAt->setToolTip(QStringLiteral("Snap to edge when window is within ") + eStickAt->text() +
                         QStringLiteral(" pixels of the edge"));
}

void TOptions::ShowError(const QString& caption, const QString& text) {
    if (ErrorBoxHook) {
        ErrorBoxHook(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
    box.exec();
}
