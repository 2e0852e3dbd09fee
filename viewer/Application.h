#pragma once
// The application object: its title, and the one place where a failure that leaves an event
// handler is caught and shown to the user.

#include <QApplication>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QMessageBox;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Captions the error boxes and fills the tray tip. Starts as the program file's name.
    QString Title;

    // Catches what an event handler throws, reports it and lets the loop go on: the last resort
    // behind RunHandler.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the failure in an error box captioned with the title, once the handler that
    // failed has unwound. The slide show goes on behind the box, and the program's menus and
    // windows stay usable. While a box with the same text is open no second one opens; the
    // failure is still traced.
    void ShowException(const std::exception& e);
    void ShowError(const QString& message);

    // The text shown for a message: a full stop is added when the last character sorts after ".".
    static QString ErrorText(const QString& message);

    // Tests replace the error box with this; it gets the caption and the text.
    std::function<void(const QString&, const QString&)> ErrorBoxHook;

    // Tells the user something worth knowing that is no failure, in a box captioned with the
    // title that does not wait to be closed.
    void ShowNote(const QString& text);
    // Tests replace the note's box with this; it gets the caption and the text.
    std::function<void(const QString&, const QString&)> NoteBoxHook;

private:
    void OpenErrorBox(const QString& caption, const QString& text);

    std::vector<QPointer<QMessageBox>> ErrorBoxes_; // the boxes open now, and closed ones' nulls
};

extern TApplication* Application;

// Runs an event handler or slot of ours and reports what it throws, as the loop's default
// handler does. QtGui and QtWidgets are built without exception support: an exception passing
// through their frames skips their clean-up (leaked objects, stale state), so a handler Qt
// calls must not let one out.
template <class Handler> void RunHandler(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowError(QStringLiteral("Unknown error"));
    }
}

// A slot that runs object->method under RunHandler.
template <class Object> auto Reporting(Object* object, void (Object::*method)()) {
    return [object, method] { RunHandler([&] { (object->*method)(); }); };
}
