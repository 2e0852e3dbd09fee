#pragma once
// The options dialog's second page: group boxes of settings beyond the first page's, one below
// the other, over the whole of the dialog's client area while it is shown. The first page's
// controls are hidden meanwhile (none of their keys or tab stops reach through) and come back
// as they were.

#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;

class TOptionsMore : public QWidget {
    Q_OBJECT
public:
    // Made hidden, over dialog's client area, following its size.
    explicit TOptionsMore(QWidget* dialog);

    // Adds a section (a group box, usually) below those added before; the page owns it.
    void AddSection(QWidget* section);
    // Shows this page in place of the first, or the first again.
    void ShowPage();
    void ShowFirstPage();

    QPushButton* bBack;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* Sections_;
    std::vector<QWidget*> FirstPage_; // the first page's controls hidden while this one shows
};
