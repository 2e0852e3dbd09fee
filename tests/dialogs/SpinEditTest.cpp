// The spin edit's rules: what Value reads, how assignments are limited, which keys typing
// takes, limiting on leaving the box, and the arrows with their repeat.
#include "SpinEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Records what the spin edit asks of its repeat timer; the test fires it.
class TFakeRepeatTimer : public TRepeatTimer {
public:
    // The vector is borrowed: the fixture keeps it and reads the recorded calls from it, while the
    // box owns this timer.
    explicit TFakeRepeatTimer(std::vector<int>* starts) : Starts_(starts) {}
    // No time passes here. The interval is only noted, so a test can compare the whole sequence
    // and decide itself when a tick happens.
    void Start(int milliseconds) override { Starts_->push_back(milliseconds); }
    void Stop() override { Starts_->push_back(0); }

private:
    std::vector<int>* Starts_; // 0 stands for Stop
};

class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The C locale makes the decimal separator a point on every machine; the typing test
        // counts on "." being taken.
        Box.setLocale(QLocale::c());
        auto timer = std::make_unique<TFakeRepeatTimer>(&Starts);
        // The plain pointer has to be taken before the move, which leaves timer empty. Tests use
        // it to fire ticks after the box has taken ownership.
        Repeat = timer.get();
        Box.SetRepeatTimer(std::move(timer));
    }

    TSpinEdit Box;
    std::vector<int> Starts;
    TFakeRepeatTimer* Repeat = nullptr; // owned by Box
};

TEST(ParseWholeNumberTest, ReadsDecimalAndHexadecimalWholeNumbers) {
    struct Row {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // The sign comes before the hexadecimal prefix, so "-$10" gives -16. Leading spaces are
    // skipped but a trailing one spoils the number. Both ends of the 32-bit range are read, and
    // one past the top gives no value instead of wrapping round.
    const Row rows[] = {
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"  12", 12},
        {"$1F", 31},
        {"x1f", 31},
        {"X10", 16},
        {"0x10", 16},
        {"-$10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is no digit here
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Decoding as UTF-8 matters for the last row, whose two bytes form one digit character;
        // read as Latin-1 they would be two unrelated characters.
        EXPECT_EQ(ParseWholeNumber(QString::fromUtf8(row.text)), row.value);
    }
    // The 64-bit reading stops at its largest value for too many digits, where the 32-bit one
    // above gives no value for the same text.
    EXPECT_EQ(ParseWholeNumber64(QStringLiteral("99999999999999999999999")), INT64_MAX);
}

TEST_F(SpinEditTest, ValueReadsTheMinimumForTextThatIsNoWholeNumber) {
    // A minimum other than 0 shows that the fallback is the minimum and not simply zero.
    Box.SetMinValue(10);
    Box.SetMaxValue(100);
    const std::pair<const char*, int> rows[] = {{"", 10},   {"abc", 10}, {"1.5", 10}, {"-", 10},
                                                {"42", 42}, {"-3", -3},  {"500", 500}};
    for (const auto& [text, value] : rows) {
        SCOPED_TRACE(text);
        Box.SetText(QString::fromLatin1(text));
        EXPECT_EQ(Box.Value(), value); // typed text is not limited
    }
}

TEST_F(SpinEditTest, AssignedValuesAreLimitedUnlessTheLimitsAreEqual) {
    struct Row {
        int min, max, assigned;
        const char* text;
    };
    // Equal limits switch limiting off whatever their value: with 7 and 7 an assigned 1 stays "1",
    // so it is the equality that counts and not a pair of zeros.
    const Row rows[] = {
        {10, 100, 5, "10"}, {10, 100, 500, "100"},  {10, 100, 50, "50"},
        {0, 0, -5, "-5"},   {0, 0, 99999, "99999"}, {7, 7, 1, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assigned);
        Box.SetMinValue(row.min);
        Box.SetMaxValue(row.max);
        Box.SetValue(row.assigned);
        EXPECT_EQ(Box.Text(), QLatin1String(row.text));
    }
}

TEST_F(SpinEditTest, ChangeFiresOnlyWhenTheTextChanges) {
    Box.SetValue(5);
    // The spy is attached after the first assignment, so that setting up the 5 is not counted.
    QSignalSpy changes(&Box, &TSpinEdit::Change);
    Box.SetValue(5);
    EXPECT_EQ(changes.count(), 0);
    Box.SetValue(6);
    EXPECT_EQ(changes.count(), 1);
    Box.SetText(QStringLiteral("06")); // same value, other text
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(SpinEditTest, TypingTakesDigitsSignsAndTheDecimalSeparatorOnly) {
    Box.SetText(QString());
    // The letters, the space and "#" are dropped. What remains need not form a number: signs are
    // taken even after digits, and "12.-+9" stands as typed.
    QTest::keyClicks(Box.Edit(), QStringLiteral("1a2 .b-+#9"));
    EXPECT_EQ(Box.Text(), QStringLiteral("12.-+9"));

    // Backspace takes the 9 from the end, then Home and Delete take the 1 from the front, which
    // shows that editing keys pass the filter.
    QTest::keyClick(Box.Edit(), Qt::Key_Backspace);
    QTest::keyClick(Box.Edit(), Qt::Key_Home);
    QTest::keyClick(Box.Edit(), Qt::Key_Delete);
    EXPECT_EQ(Box.Text(), QStringLiteral("2.-+"));

    QTest::keyClick(Box.Edit(), Qt::Key_Return); // dropped: Enter does not reach the dialog
    EXPECT_EQ(Box.Text(), QStringLiteral("2.-+"));
}

TEST_F(SpinEditTest, LeavingTheBoxLimitsItsValue) {
    Box.SetMinValue(10);
    Box.SetMaxValue(100);
    struct Row {
        const char* typed;
        Qt::FocusReason reason;
        const char* after;
    };
    const Row rows[] = {
        {"500", Qt::TabFocusReason, "100"},
        {"3", Qt::MouseFocusReason, "10"},
        {"", Qt::TabFocusReason, ""}, // reads as the minimum: within the limits
        {"50", Qt::TabFocusReason, "50"},
        {"500", Qt::ActiveWindowFocusReason, "500"}, // another window: the box is not left
        {"500", Qt::PopupFocusReason, "500"},        // its context menu: not left either
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Box.SetText(QString::fromLatin1(row.typed));
        // The event is sent straight to the inner edit, so the test needs no visible window or
        // real focus and each row can choose its own reason.
        QFocusEvent leave(QEvent::FocusOut, row.reason);
        QCoreApplication::sendEvent(Box.Edit(), &leave);
        EXPECT_EQ(Box.Text(), QLatin1String(row.after));
    }
}

TEST_F(SpinEditTest, UpAndDownKeysStepByTheIncrementWithinTheLimits) {
    Box.SetMinValue(10);
    Box.SetMaxValue(30);
    Box.SetIncrement(5);
    // From 20 the three presses give 25, 30 and then 35, which is limited to 30.
    Box.SetValue(20);
    QTest::keyClick(Box.Edit(), Qt::Key_Up);
    EXPECT_EQ(Box.Value(), 25);
    QTest::keyClick(Box.Edit(), Qt::Key_Up);
    QTest::keyClick(Box.Edit(), Qt::Key_Up);
    EXPECT_EQ(Box.Value(), 30);
    // "x" reads as the minimum 10; one step down would be 5, which is limited back to 10.
    Box.SetText(QStringLiteral("x")); // no number: steps from the minimum
    QTest::keyClick(Box.Edit(), Qt::Key_Down);
    EXPECT_EQ(Box.Value(), 10);
}

TEST_F(SpinEditTest, StepsStopAtTheEndsOfTheWholeNumbers) {
    // One more step would overflow an int, so the value must stay at the end instead of wrapping
    // to the other sign.
    Box.SetValue(INT_MAX);
    QTest::keyClick(Box.Edit(), Qt::Key_Up);
    EXPECT_EQ(Box.Value(), INT_MAX);
    Box.SetValue(INT_MIN);
    QTest::keyClick(Box.Edit(), Qt::Key_Down);
    EXPECT_EQ(Box.Value(), INT_MIN);
}

TEST_F(SpinEditTest, AHeldArrowRepeatsAfter400msThenEvery100ms) {
    struct Row {
        QToolButton* button;
        int step;
    };
    Box.SetIncrement(2);
    for (const Row& row : {Row{Box.UpButton(), +2}, Row{Box.DownButton(), -2}}) {
        SCOPED_TRACE(row.step);
        Box.SetValue(0);
        // Both arrows share the box and the record, so the calls left by the first arrow are
        // cleared before the second is compared.
        Starts.clear();
        QTest::mousePress(row.button, Qt::LeftButton);
        EXPECT_EQ(Box.Value(), row.step); // the press itself steps
        EXPECT_EQ(Starts, std::vector<int>{400});

        // Each tick steps once and starts the timer again with 100, so the timer is asked anew for
        // every repeat. After the press and three ticks the up arrow stands at 4 * 2 = 8.
        Repeat->Fire();
        EXPECT_EQ(Box.Value(), 2 * row.step);
        Repeat->Fire();
        Repeat->Fire();
        EXPECT_EQ(Box.Value(), 4 * row.step);
        EXPECT_EQ(Starts, (std::vector<int>{400, 100, 100, 100}));

        QTest::mouseRelease(row.button, Qt::LeftButton);
        // Releasing the button must stop the timer, which the fake records as 0.
        EXPECT_EQ(Starts.back(), 0);
        Repeat->Fire(); // a tick already on its way when the button came up
        EXPECT_EQ(Box.Value(), 4 * row.step);
    }
}

TEST_F(SpinEditTest, AClickedArrowStepsOnce) {
    Box.SetValue(7);
    QTest::mouseClick(Box.DownButton(), Qt::LeftButton);
    EXPECT_EQ(Box.Value(), 6);
    // The press starts the 400 ms wait and the release stops it. No 100 appears because no tick
    // came between, so the value moves by one step only.
    EXPECT_EQ(Starts, (std::vector<int>{400, 0}));
}

} // namespace
