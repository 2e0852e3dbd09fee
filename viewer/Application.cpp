#include "Application.h"

#include "Trace.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>

TApplication* Application = nullptr;

namespace {

// The program file's name up to its first full stop, capitalised: "Glimmora".
QString DefaultTitle() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    name = name.left(name.indexOf(QLatin1Char('.'))).toLower();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// One line per key press that reaches a window of ours, so that a test can tell a key that
// never arrived from one that was ignored. Qt first offers every press to the shortcuts with a
// ShortcutOverride, which reaches the window also when a shortcut then takes the key; a press
// while a menu is open goes to the menu, whichever window it reached.
void TraceKey(QObject* receiver, const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return; // part of a combination, traced with its key
    default:
        break;
    }
    WId window = static_cast<QWindow*>(receiver)->winId();
    if (const QWidget* popup = QApplication::activePopupWidget())
        window = popup->internalWinId();
    Trace("key", QStringLiteral("0x%1 %2")
                     .arg(window, 0, 16)
                     .arg(QKeySequence(key.keyCombination()).toString()));
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    Title = DefaultTitle();
    // Tests pace their clicks by these, so that two clicks are a double-click only when meant.
    Trace("double-click", QStringLiteral("%1 %2")
                              .arg(styleHints()->mouseDoubleClickInterval())
                              .arg(styleHints()->mouseDoubleClickDistance()));
}

TApplication::~TApplication() {
    for (const QPointer<QMessageBox>& box : ErrorBoxes_)
        delete box.data();
    if (Application == this)
        Application = nullptr;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && receiver->isWindowType())
        TraceKey(receiver, *static_cast<QKeyEvent*>(event));
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
    return true;
}

void TApplication::ShowException(const std::exception& e) {
    ShowError(QString::fromLocal8Bit(e.what()));
}

void TApplication::ShowError(const QString& message) {
    const QString caption = Title;
    const QString text = ErrorText(message);
    Trace("error", text);
    if (ErrorBoxHook) {
        ErrorBoxHook(caption, text);
        return;
    }
    // Opened from the event loop, not from inside the handler that failed: a modal loop
    // started in the middle of a paint or a drag would run on a half-finished state.
    QMetaObject::invokeMethod(
        this, [this, caption, text] { OpenErrorBox(caption, text); }, Qt::QueuedConnection);
}

void TApplication::OpenErrorBox(const QString& caption, const QString& text) {
    ErrorBoxes_.erase(std::remove_if(ErrorBoxes_.begin(), ErrorBoxes_.end(),
                                     [](const QPointer<QMessageBox>& box) { return box.isNull(); }),
                      ErrorBoxes_.end());
    for (const QPointer<QMessageBox>& box : ErrorBoxes_)
        if (box->text() == text)
            return;
    // Not modal: an application-modal box would also block the tray icon's window, and a
    // slide show with a damaged picture would then keep Exit out of reach.
    auto* box = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    ErrorBoxes_.emplace_back(box);
    box->show();
}

void TApplication::ShowNote(const QString& text) {
    Trace("note", text);
    if (NoteBoxHook) {
        NoteBoxHook(Title, text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, Title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

QString TApplication::ErrorText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
