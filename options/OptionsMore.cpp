/*
 * Swaps two pages within one dialog by hiding widgets: ShowPage records and hides whatever the
 * dialog shows, and ShowFirstPage shows those recorded again, which must therefore not be deleted
 * in between.
 */
#include "OptionsMore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TOptionsMore::TOptionsMore(QWidget* dialog) : QWidget(dialog) {
    auto* page = new QVBoxLayout(this);
    Sections_ = new QVBoxLayout;
    page->addLayout(Sections_);
    page->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bBack = new QPushButton(tr("\u2039 Bac&k"), this);
    bBack->setAutoDefault(false);
    bBack->setToolTip(tr("Back to the first page of the options"));
    bottom->addWidget(bBack);
    page->addLayout(bottom);
    connect(bBack, &QPushButton::clicked, this, &TOptionsMore::ShowFirstPage);
    hide();
    setGeometry(dialog->rect());
    // The page's geometry is set by hand, so it learns of the dialog's new size through
    // eventFilter.
    dialog->installEventFilter(this);
}

void TOptionsMore::AddSection(QWidget* section) {
    section->setParent(this);
    Sections_->addWidget(section);
}

void TOptionsMore::ShowPage() {
    // A second run while shown would clear the record and find the controls already hidden, so
    // they would not come back.
    if (isVisible())
        return;
    FirstPage_.clear();
    for (QObject* child : parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Judged relative to the dialog; a control hidden on its own is not recorded and stays
        // hidden on return.
        if (widget && widget != this && !widget->isWindow() &&
            widget->isVisibleTo(parentWidget())) {
            FirstPage_.push_back(widget);
            widget->hide();
        }
    }
    setGeometry(parentWidget()->rect());
    show();
    raise();
    bBack->setFocus();
}

void TOptionsMore::ShowFirstPage() {
    if (!isVisible())
        return;
    hide();
    for (QWidget* widget : FirstPage_)
        widget->show();
    FirstPage_.clear();
}

bool TOptionsMore::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
