#pragma once
// Whether the active window is a full-screen one on the frame's monitor (a film, a game, a
// presentation), which the frame should not cover. Follows the window system's reports where
// it gives them; elsewhere it never says covered.

#include <QObject>

class QWidget;

class TFullScreenWatch : public QObject {
    Q_OBJECT
public:
    // Starts watching for frame, whose monitor counts; frame owns the result.
    static TFullScreenWatch* Make(QWidget* frame);

    // As last found; false until something is found.
    bool Covered() const { return Covered_; }

signals:
    // A full-screen window became active on the frame's monitor, or that ended.
    void CoveredChanged(bool covered);

protected:
    using QObject::QObject;
    // Emits CoveredChanged when covered differs from what was found before.
    void SetCovered(bool covered);

private:
    bool Covered_ = false;
};
