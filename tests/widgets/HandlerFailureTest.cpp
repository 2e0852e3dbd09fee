// A handler that fails reports its error itself and returns normally: QtGui and QtWidgets are
// built without exception support, so an exception let out into Qt's frames would skip their
// clean-up (the sanitizer run shows the leaked objects). Each case calls the entry Qt calls,
// not the handler behind it, so an escaping exception reaches the test.
#include "Timer.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

class HandlerFailureTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        MakePicture("a.jpg", 100, 255);
        MakePicture("b.jpg", 200, 255);
        Settings([this](TViewerOptions& o) {
            o.Directories.Add(PictureFolder());
            o.RandomImages = false;
            o.TimerDelay = 60000;
        });
    }

    // Every picture of the catalogue made unreadable as a JPEG.
    void BreakPictures() {
        for (const std::string& path : Viewer_->ViewerPictures->Pictures) {
            QFile bad(QString::fromStdString(path));
            ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
            bad.write("broken");
        }
    }

    // The event as Qt's dispatch hands it to the window, past the application's own catch.
    bool Deliver(QEvent& event) { return static_cast<QObject*>(Viewer_.get())->event(&event); }
};

TEST_F(HandlerFailureTest, FailingPictureStepsReportAndReturn) {
    const struct {
        const char* Name;
        std::function<void()> Send;
    } rows[] = {
        {"key",
         [this] {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
             Deliver(key);
         }},
        {"wheel",
         [this] {
             QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             Deliver(wheel);
         }},
        {"timer", [this] { emit Viewer_->Timer1->Timeout(); }},
    };
    for (const auto& row : rows) {
        Start();
        BreakPictures();
        Errors.clear();
        EXPECT_NO_THROW(row.Send()) << row.Name;
        WaitForPicture();
        ASSERT_EQ(Errors.size(), 1u) << row.Name;
        EXPECT_EQ(Errors[0].rfind("JPEG error #", 0), 0u) << Errors[0];
        Viewer_.reset();
    }
}

TEST_F(HandlerFailureTest, ExitWhoseSaveFailsReports) {
#ifdef _WIN32
    GTEST_SKIP() << "the settings are the registry on Windows: no folder to block";
#endif
    // The settings cannot be written: a file stands where their folder should be.
    SettingsPath = Dir.MakeFile("blocker") + "/settings.reg";
    TViewer& viewer = Start();
    EXPECT_NO_THROW(viewer.aExit->trigger());
    EXPECT_EQ(Errors, std::vector<std::string>{"Failed to set data for 'Directory0'"});
}

} // namespace
