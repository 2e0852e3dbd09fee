#pragma once
// Keeps input away from some windows while it lives: clicks, keys, the wheel, context menus,
// accelerators and the window manager's close are dropped, and activating one of them brings
// the given front window back to the front instead. Unlike Qt's application modality it leaves
// every other window alone, the tray icon's among them.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class TFormBlock : public QObject {
public:
    // Blocks the windows (null entries are skipped) until destroyed; front stays in front.
    TFormBlock(std::vector<QWidget*> blocked, QWidget* front);
    ~TFormBlock() override;
    TFormBlock(const TFormBlock&) = delete;
    TFormBlock& operator=(const TFormBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsBlocked(const QObject* target) const;

    std::vector<QPointer<QWidget>> Blocked_;
    QPointer<QWidget> Front_;
};
