#pragma once
// A horizontal slider that draws its own tick marks in the palette's text colour: some styles
// (Fusion among them) draw them a shade darker than the window, which vanishes on a dark one.

#include <QSlider>

class QStyleOptionSlider;

class TTickSlider : public QSlider {
    Q_OBJECT
public:
    explicit TTickSlider(QWidget* parent = nullptr);

    // The x of each tick mark, in the slider's own pixels, smallest value first.
    QList<int> TickPositions() const;

    // How long a tick mark is and how far it stays from the handle, in pixels.
    static constexpr int TickLength = 4;
    static constexpr int TickGap = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStyleOptionSlider Option() const;
};
