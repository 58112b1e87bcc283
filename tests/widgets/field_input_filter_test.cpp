/*
 * Sends wheel, click and key events to form fields and checks the values that result. The wheel
 * tests place fields in a scrolling form and compare a field that has focus with one that does
 * not. The typing tests reach a date or time field by Tab or by a click and expect exactly what
 * was typed, whatever stood there before. The last test does the same for an optional date, where
 * typing or clicking also has to tick its box.
 */
#include "widgets/optional_date_edit.h"

#include "support/widget_lookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using testing::show_active;

// A form taller than its scrolling area, with a field of each kind in view.
class WheelOverFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        // Takes the focus at the end of SetUp, so that none of the three tested fields has it when
        // a test begins.
        auto *first = new QLineEdit;
        layout->addWidget(first);
        combo_ = new QComboBox;
        combo_->addItems({u"Đang học"_s, u"Tạm nghỉ"_s, u"Đã nghỉ"_s});
        spin_ = new QSpinBox;
        // Away from both ends of the spin box's default range of 0 to 99, so a wheel step would
        // show in either direction.
        spin_->setValue(20);
        date_ = new QDateEdit(QDate(2011, 7, 20));
        for (QWidget *field : std::initializer_list<QWidget *>{combo_, spin_, date_})
            layout->addWidget(field);
        // Makes the content far taller than the 200 pixels of the area, which leaves the form room
        // to scroll.
        layout->addSpacing(2000);
        area_.setWidget(content);
        area_.resize(300, 200);
        area_.show();
        // Lets the layout and the scroll range settle before focus is set and wheel events are
        // sent.
        QApplication::processEvents();
        first->setFocus();
    }

    // Sends one notch downwards, -120 in Qt's units, to the middle of the field. Delivery is
    // immediate, and a field that ignores the event passes it on to its parents, which is how it
    // can reach the scroll area.
    void wheel_down(QWidget *field)
    {
        const QPoint local(field->width() / 2, field->height() / 2);
        QWheelEvent wheel(local, field->mapToGlobal(local), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
    }

    QScrollArea area_;
    // These three are owned by the content widget, and through it by area_, so the fixture never
    // deletes them.
    QComboBox *combo_;
    QSpinBox *spin_;
    QDateEdit *date_;
};

TEST_F(WheelOverFields, WithoutFocusTheWheelScrollsTheFormAndLeavesTheValue)
{
    // StrongFocus accepts Tab and clicks but not the wheel. With WheelFocus the field under the
    // pointer would take the focus from the wheel itself and then change its value.
    for (QWidget *field : std::initializer_list<QWidget *>{combo_, spin_, date_})
        EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);
    QScrollBar *bar = area_.verticalScrollBar();
    wheel_down(combo_);
    wheel_down(spin_);
    wheel_down(date_);
    EXPECT_EQ(combo_->currentIndex(), 0);
    EXPECT_EQ(spin_->value(), 20);
    EXPECT_EQ(date_->date(), QDate(2011, 7, 20));
    // The wheel was not merely swallowed: the form moved while all three values stayed.
    EXPECT_GT(bar->value(), 0);
}

TEST_F(WheelOverFields, AFocusedFieldTakesTheWheel)
{
    combo_->setFocus();
    wheel_down(combo_);
    // One notch down selects the next entry, from index 0 to 1, and below it lowers the spin box
    // from 20 to 19.
    EXPECT_EQ(combo_->currentIndex(), 1);
    spin_->setFocus();
    wheel_down(spin_);
    EXPECT_EQ(spin_->value(), 19);
}

// One case: the display format, the keys pressed, and the text the field must then show in that
// same format.
struct Typed
{
    const char *format;
    const char *keys;
    const char *expected;
};

class TypedDateTime : public ::testing::TestWithParam<Typed>
{
};

// Tabbed into from the field before, as a user moves through a form.
TEST_P(TypedDateTime, TheValueIsWhatWasTyped)
{
    const Typed typed = GetParam();
    const QString format = QString::fromLatin1(typed.format);
    QWidget form;
    auto *before = new QLineEdit(&form);
    // A full date and time, because the same field serves both formats. The comparison formats the
    // value again, so parts absent from the format do not count.
    auto *edit = new QDateTimeEdit(QDateTime(QDate(2026, 12, 21), QTime(18, 0)), &form);
    edit->setDisplayFormat(format);
    edit->move(0, 40);
    show_active(form);
    before->setFocus();
    // Focus has to arrive by Tab and not by setFocus, since the way into the field is part of what
    // is tested.
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed.keys));
    EXPECT_EQ(edit->dateTime().toString(format), QString::fromLatin1(typed.expected));
}

// Short parts are ended by the separator: "5/11/2011" must give day 05 and "9:05" hour 09, without
// the next digit being drawn into the first part.
INSTANTIATE_TEST_SUITE_P(FieldInputFilter, TypedDateTime,
                         ::testing::Values(Typed{"dd/MM/yyyy", "20/07/2011", "20/07/2011"},
                                           Typed{"dd/MM/yyyy", "5/11/2011", "05/11/2011"},
                                           Typed{"dd/MM/yyyy", "01/2/2011", "01/02/2011"},
                                           Typed{"dd/MM/yyyy", "31/12/2010", "31/12/2010"},
                                           Typed{"HH:mm", "19:30", "19:30"},
                                           Typed{"HH:mm", "9:05", "09:05"},
                                           Typed{"HH:mm", "07:45", "07:45"}));

// A case for typing after a click: the value shown before, the keys, and the value expected, with
// an optional limit on where the click falls.
struct ClickedThenTyped
{
    const char *format;
    const char *shown;
    const char *keys;
    const char *expected;
    // Where the click falls: anywhere in the field, or only between these two cursor positions
    // (a section's own digits).
    int from = -1;
    // A negative from switches the limit off, so the click is tried along the whole field. Both
    // ends are included when they are set.
    int to = -1;
};

class ClickedDateTime : public ::testing::TestWithParam<ClickedThenTyped>
{
};

// Clicked into from another field, then clicked again while it has focus, at every place of
// the field: its text's every part and the empty room after it.
TEST_P(ClickedDateTime, TheValueIsWhatWasTyped)
{
    const ClickedThenTyped typed = GetParam();
    const QString format = QString::fromLatin1(typed.format);
    const QDateTime shown = QDateTime::fromString(QString::fromLatin1(typed.shown), format);
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *edit = new QDateTimeEdit(shown, &form);
    edit->setDisplayFormat(format);
    // The size is fixed and wider than the text, so that clicks in the empty room to its right are
    // tried as well.
    edit->setGeometry(0, 40, 180, 32);
    show_active(form);
    // The clicks go to the line edit inside the field, because that is the widget under the
    // pointer and the one that can turn a point into a cursor position.
    auto *text = edit->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    int clicks = 0;
    // Tries a point every 4 pixels. Places to the right of the text give the cursor position at
    // its end, which is 10 for "15/12/2016".
    for (int x = 2; x < text->width(); x += 4) {
        const QPoint at(x, text->height() / 2);
        const int cursor = text->cursorPositionAt(at);
        if (typed.from >= 0 && (cursor < typed.from || cursor > typed.to))
            continue;
        // The order matters: the first round takes the focus away and clicks in from outside, and
        // the second relies on the focus that the first one left.
        for (const bool focused : {false, true}) {
            // Put back before each click, or the value typed in the previous round would already
            // be the expected one.
            edit->setDateTime(shown);
            if (!focused)
                before->setFocus();
            QTest::mouseClick(text, Qt::LeftButton, {}, at);
            ASSERT_TRUE(edit->hasFocus());
            QTest::keyClicks(edit, QString::fromLatin1(typed.keys));
            EXPECT_EQ(edit->dateTime().toString(format), QString::fromLatin1(typed.expected))
                << "x " << x << (focused ? ", clicked again" : "");
            ++clicks;
        }
    }
    // Guards the cases with a limited range: if no point fell inside it, the loop would pass
    // without testing anything.
    EXPECT_GT(clicks, 0);
}

// In "15/12/2016" the cursor positions 7 to 9 lie between the digits of the year, so "2012"
// replaces only the year and gives 15/12/2012. Position 4 lies between the two month digits, and
// in "08:00" between the two minute digits, where "45" gives 08:45.
INSTANTIATE_TEST_SUITE_P(
    FieldInputFilter, ClickedDateTime,
    ::testing::Values(ClickedThenTyped{"dd/MM/yyyy", "15/12/2016", "20/07/2011", "20/07/2011"},
                      ClickedThenTyped{"dd/MM/yyyy", "15/12/2016", "5/11/2011", "05/11/2011"},
                      ClickedThenTyped{"dd/MM/yyyy", "15/12/2016", "31/01/2010", "31/01/2010"},
                      ClickedThenTyped{"HH:mm", "08:00", "09:30", "09:30"},
                      ClickedThenTyped{"HH:mm", "08:00", "19:05", "19:05"},
                      ClickedThenTyped{"MM/yyyy", "12/2016", "07/2011", "07/2011"},
                      // One part changed alone: the year, the month, the minutes.
                      ClickedThenTyped{"dd/MM/yyyy", "15/12/2016", "2012", "15/12/2012", 7, 9},
                      ClickedThenTyped{"dd/MM/yyyy", "15/12/2016", "03", "15/03/2016", 4, 4},
                      ClickedThenTyped{"HH:mm", "08:00", "45", "08:45", 4, 4}));

TEST(OptionalDateEdit, ADateTypedOnTheTickBoxTicksItAndGoesIntoTheField)
{
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *date = new OptionalDateEdit(u"Có ngày sinh"_s, &form);
    date->move(0, 40);
    show_active(form);
    before->setFocus();
    // Tab lands on the tick box, which is unticked. The keys go to whatever has the focus, so the
    // digits begin there and have to find their way into the date field.
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), u"20/07/2011"_s);
    EXPECT_EQ(date->date(), QDate(2011, 7, 20));

    // A click on the unticked field ticks it, wherever it falls.
    auto *field = date->findChild<QDateEdit *>();
    auto *text = field->findChild<QLineEdit *>();
    // Near the left edge, in the middle, and near the right edge of the text area.
    for (const int x : {4, text->width() / 2, text->width() - 4}) {
        // Clears the date and with it the tick, so each click starts from an unticked field.
        // Moving the focus away next makes it a click from outside.
        date->set_date(std::nullopt);
        before->setFocus();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(x, text->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), u"21/08/2012"_s);
        EXPECT_EQ(date->date(), QDate(2012, 8, 21)) << "x " << x;
    }

    OptionalDateEdit read_only(u"Có ngày sinh"_s);
    read_only.set_read_only(true);
    read_only.show();
    auto *tick = read_only.findChild<QCheckBox *>();
    // Sent straight to the tick box, so the result does not depend on whether a read-only widget
    // can get the focus. Neither the tick nor a date may come of it.
    QTest::keyClicks(tick, u"20/07/2011"_s);
    EXPECT_EQ(read_only.date(), std::nullopt);
}

} // namespace
} // namespace vantora
