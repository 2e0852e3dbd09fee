#pragma once
// A whole-number box with up and down arrows. Its text is the truth: Value reads it, Change
// fires on every change of it, and only assigning Value or leaving the box brings it back
// within the limits, so whatever the user types takes effect key by key.

#include "WholeNumber.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QTimer;
class QToolButton;
class QValidator;

// Fires Fire after each interval started; the seam through which tests drive the arrows'
// repeat without waiting.
class TRepeatTimer {
public:
    virtual ~TRepeatTimer() = default;
    // Starts or restarts the countdown: Fire runs once after milliseconds.
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    std::function<void()> Fire;
};

class TSpinEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
public:
    explicit TSpinEdit(QWidget* parent = nullptr);
    ~TSpinEdit() override;

    // The text as a whole number; MinValue when it is none (an empty box included).
    int Value() const;
    // Limits value to MinValue..MaxValue unless the two are equal, and writes it as decimal
    // text; Change fires only when the text changes.
    void SetValue(int value);
    int MinValue() const { return MinValue_; }
    void SetMinValue(int value) { MinValue_ = value; }
    int MaxValue() const { return MaxValue_; }
    void SetMaxValue(int value) { MaxValue_ = value; }
    int Increment() const { return Increment_; }
    void SetIncrement(int value) { Increment_ = value; }

    QString Text() const;
    // Writes the text as it stands; Change fires when it differs.
    void SetText(const QString& text);

    // A text the validator calls Invalid cannot be typed, pasted or reached with the arrows.
    // The validator is not owned.
    void SetValidator(const QValidator* validator);

    // Replaces the timer that repeats a held arrow; the box owns it.
    void SetRepeatTimer(std::unique_ptr<TRepeatTimer> timer);

    // Brings a value outside the limits back within them, as leaving the box does.
    void LimitValue();

    QLineEdit* Edit() const { return Edit_; }
    QToolButton* UpButton() const { return Up_; }
    QToolButton* DownButton() const { return Down_; }

    // Held arrows repeat after the first delay, then at the second; milliseconds.
    static constexpr int RepeatDelay = 400;
    static constexpr int RepeatInterval = 100;

signals:
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int direction);
    void ArrowPressed(int direction);
    void ArrowReleased();
    void RepeatFired();
    bool KeyAccepted(const QString& text) const;

    QLineEdit* Edit_;
    QToolButton* Up_;
    QToolButton* Down_;
    std::unique_ptr<TRepeatTimer> Repeat_;
    int RepeatDirection_ = 0;
    int MinValue_ = 0;
    int MaxValue_ = 0;
    int Increment_ = 1;
};
