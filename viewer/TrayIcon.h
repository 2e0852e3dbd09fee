#pragma once
// The notification-area icon with the command menu.

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    TTrayIcon(QMenu* menu, QObject* parent);

    // Puts the icon in the tray with its tip. Where no tray runs yet, the icon appears as
    // soon as one does.
    void Add(const QString& tip);
    void Modify(const QString& tip);
    void Delete();

signals:
    // The user asked for the viewer: a double-click, or any activation on a tray that
    // reports nothing finer.
    void ShowRequested();

private:
    void Activated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon Icon_;
    bool Added_ = false;
};
