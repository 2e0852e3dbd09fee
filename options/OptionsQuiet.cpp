// The options dialog's second page and its quiet hours, kept apart from the first page's
// controls, which stay as designed.
#include "Options.h"

#include "OptionsMore.h"
#include "Viewer.h"
#include "ViewerOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

int MinuteOf(const QTimeEdit* edit) {
    return edit->time().hour() * 60 + edit->time().minute();
}

QTime TimeOf(int minute, QTime otherwise) {
    return minute >= 0 && minute < 24 * 60 ? QTime(minute / 60, minute % 60) : otherwise;
}

} // namespace

void TOptions::CreateMore() {
    More = new TOptionsMore(this);
    More->AddSection(QuietSection());
    // In the free space between the picture count and OK; the first page's controls stay.
    bMore = new QPushButton(tr("&More \u203a"), this);
    bMore->setAutoDefault(false);
    bMore->setToolTip(tr("More options"));
    // Reached by its key, Alt+M: the first page's tab order stays as designed.
    bMore->setFocusPolicy(Qt::ClickFocus);
    BottomRow->insertWidget(BottomRow->indexOf(bOK), bMore);
    connect(bMore, &QPushButton::clicked, More, &TOptionsMore::ShowPage);
}

QWidget* TOptions::QuietSection() {
    auto* box = new QGroupBox(tr("Quiet hours"));
    auto* row = new QHBoxLayout(box);
    cbQuiet = new QCheckBox(tr("Out of sight, &quiet from"), box);
    cbQuiet->setToolTip(tr("Hide the frame and hold the slide show between these times"));
    teQuietFrom = new QTimeEdit(QTime(22, 0), box);
    teQuietFrom->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* until = new QLabel(tr("&until"), box);
    teQuietTo = new QTimeEdit(QTime(7, 0), box);
    teQuietTo->setDisplayFormat(QStringLiteral("HH:mm"));
    until->setBuddy(teQuietTo);
    row->addWidget(cbQuiet);
    row->addWidget(teQuietFrom);
    row->addWidget(until);
    row->addWidget(teQuietTo);
    row->addStretch(1);
    connect(cbQuiet, &QCheckBox::toggled, this, &TOptions::cbQuietClick);
    connect(teQuietFrom, &QTimeEdit::timeChanged, this, &TOptions::cbQuietClick);
    connect(teQuietTo, &QTimeEdit::timeChanged, this, &TOptions::cbQuietClick);
    return box;
}

void TOptions::LoadQuietHours() {
    const TViewerOptions& o = *Viewer->ViewerOptions;
    const bool on = o.QuietFrom >= 0 && o.QuietTo >= 0;
    // The times first: the switch's change applies all three at once.
    const QSignalBlocker blockFrom(teQuietFrom), blockTo(teQuietTo);
    teQuietFrom->setTime(TimeOf(o.QuietFrom, teQuietFrom->time()));
    teQuietTo->setTime(TimeOf(o.QuietTo, teQuietTo->time()));
    cbQuiet->setChecked(on);
    teQuietFrom->setEnabled(on);
    teQuietTo->setEnabled(on);
}

void TOptions::cbQuietClick() {
    const bool on = cbQuiet->isChecked();
    teQuietFrom->setEnabled(on);
    teQuietTo->setEnabled(on);
    TViewerOptions& o = *Viewer->ViewerOptions;
    o.QuietFrom = on ? MinuteOf(teQuietFrom) : -1;
    o.QuietTo = on ? MinuteOf(teQuietTo) : -1;
    Viewer->CheckQuietHours();
}
