/*
 * A whole-number box made of a line edit and two arrow buttons. The text is the only store of the
 * value: Value parses it on each call, and each change of it goes out as Change. Arrows and the Up
 * and Down keys share Step, which ends in SetValue and its limits. Typed text is limited only when
 * the focus leaves or LimitValue is called, so Value may be out of range until then.
 */
#include "SpinEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

class TQtRepeatTimer : public TRepeatTimer {
public:
    TQtRepeatTimer() {
        Timer_.setSingleShot(true);
        // Fire is looked up at each timeout, so it can be set after the timer is built.
        QObject::connect(&Timer_, &QTimer::timeout, [this] {
            if (Fire)
                Fire();
        });
    }
    void Start(int milliseconds) override { Timer_.start(milliseconds); }
    void Stop() override { Timer_.stop(); }

private:
    QTimer Timer_;
};

QToolButton* MakeArrow(Qt::ArrowType arrow, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    // The arrows leave the focus in the text, where typing goes on.
    button->setFocusPolicy(Qt::NoFocus);
    // The ignored height lets the two arrows share the text's height instead of making the box
    // taller.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    button->setFixedWidth(15);
    return button;
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent), Edit_(new QLineEdit(this)), Up_(MakeArrow(Qt::UpArrow, this)),
      Down_(MakeArrow(Qt::DownArrow, this)) {
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(Up_);
    arrows->addWidget(Down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Edit_);
    layout->addLayout(arrows);

    Edit_->setText(QStringLiteral("0"));
    setFocusProxy(Edit_);
    setFocusPolicy(Qt::StrongFocus);
    Edit_->installEventFilter(this);
    connect(Edit_, &QLineEdit::textChanged, this, &TSpinEdit::Change);
    connect(Up_, &QToolButton::pressed, this, [this] { ArrowPressed(+1); });
    connect(Down_, &QToolButton::pressed, this, [this] { ArrowPressed(-1); });
    connect(Up_, &QToolButton::released, this, &TSpinEdit::ArrowReleased);
    connect(Down_, &QToolButton::released, this, &TSpinEdit::ArrowReleased);
    SetRepeatTimer(std::make_unique<TQtRepeatTimer>());
}

TSpinEdit::~TSpinEdit() = default;

// Text that does not parse, such as an empty box, counts as MinValue_.
int TSpinEdit::Value() const {
    return ParseWholeNumber(Edit_->text()).value_or(MinValue_);
}

// Equal limits mean no limits, so any value passes.
void TSpinEdit::SetValue(int value) {
    // Checked one limit after the other: limits given in the wrong order must not be undefined.
    if (MinValue_ != MaxValue_) {
        if (value < MinValue_)
            value = MinValue_;
        else if (value > MaxValue_)
            value = MaxValue_;
    }
    SetText(QString::number(value));
}

QString TSpinEdit::Text() const {
    return Edit_->text();
}

void TSpinEdit::SetText(const QString& text) {
    // QLineEdit emits textChanged only when the text really changes.
    Edit_->setText(text);
}

void TSpinEdit::SetValidator(const QValidator* validator) {
    Edit_->setValidator(validator);
}

void TSpinEdit::SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer) {
    // The box owns the timer, so the captured pointer in Fire stays valid as long as the timer
    // lives; timer must not be null.
    Repeat_ = std::move(timer);
    Repeat_->Fire = [this] { RepeatFired(); };
}

// With limits 10 and 1080, 5000 becomes 1080. Unreadable text reads as 10, which is within them,
// and stays as typed.
void TSpinEdit::LimitValue() {
    const int value = Value();
    if (MinValue_ != MaxValue_ && (value < MinValue_ || value > MaxValue_))
        SetValue(value);
}

void TSpinEdit::Step(int direction) {
    // Added in 64 bits, so that a step up from 2147483647 is clamped back to it instead of
    // overflowing.
    const std::int64_t next = std::int64_t(Value()) + std::int64_t(direction) * Increment_;
    const auto value = static_cast<int>(std::clamp<std::int64_t>(
        next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    // QLineEdit does not validate text set by code, so the step asks first; a refused number
    // leaves the box as it was.
    if (const QValidator* validator = Edit_->validator()) {
        QString text = QString::number(value);
        int pos = 0;
        if (validator->validate(text, pos) == QValidator::Invalid)
            return;
    }
    SetValue(value);
}

void TSpinEdit::ArrowPressed(int direction) {
    RepeatDirection_ = direction;
    Step(direction);
    Repeat_->Start(RepeatDelay);
}

void TSpinEdit::ArrowReleased() {
    RepeatDirection_ = 0;
    Repeat_->Stop();
}

void TSpinEdit::RepeatFired() {
    // A timeout that arrives after the release must not step again.
    if (RepeatDirection_ == 0)
        return;
    // The timer is single-shot, so each repeat arms the next. Armed before the step, it can still
    // be stopped by a release handled while Change's handlers run.
    Repeat_->Start(RepeatInterval);
    Step(RepeatDirection_);
}

// Judges single key presses; pasted text does not pass through here.
bool TSpinEdit::KeyAccepted(const QString& text) const {
    if (text.isEmpty())
        return true; // cursor and editing keys carry no text
    if (text.size() != 1)
        return false;
    const QChar c = text[0];
    // Tested before the control characters below, which would let Enter through; refused, it beeps
    // and goes no further than the box.
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return true; // Backspace, Ctrl+C, Ctrl+V and the like
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
           c == QLatin1Char('-') || c == locale().decimalPoint().front();
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit_) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                Step(key->key() == Qt::Key_Up ? +1 : -1);
                return true;
            }
            if (!KeyAccepted(key->text())) {
                QApplication::beep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Switching to another window or opening the text's context menu does not leave
            // the box: the user comes back to the text as it stood.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                LimitValue();
        }
    }
    return QWidget::eventFilter(watched, event);
}
