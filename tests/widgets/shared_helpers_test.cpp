/*
 * Exercises the small widgets and builder functions that pages and dialogs share: table action
 * cells, dialog footers, form rows, the month total row and page titles. The tests build them
 * directly and read back properties, layouts, geometry or painted pixels. Where size or colour
 * matters the global style sheet or a show is involved, because layouts and styles take effect
 * only once a widget is laid out or polished. Footers are also run inside a real modal dialog
 * through run_dialog.
 */
#include "widgets/action_cell.h"
#include "widgets/dialog_footer.h"
#include "widgets/form_rows.h"
#include "widgets/month_edit.h"
#include "widgets/month_total_row.h"
#include "widgets/optional_date_edit.h"
#include "widgets/page_title.h"
#include "widgets/styles.h"

#include "support/printers.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// The action is optional: the second button is added without one.
TEST(ActionCell, ButtonsCarryTheirVariantAndAction)
{
    ActionCell cell(6);
    int edits = 0;
    QPushButton *edit = cell.add_button(u"Sửa"_s, u"outline"_s, [&] { ++edits; });
    QPushButton *lock = cell.add_button(u"Khóa"_s, u"secondary"_s);
    edit->click();
    edit->click();
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(edit->property("class").toString(), u"outline"_s);
    EXPECT_EQ(lock->property("class").toString(), u"secondary"_s);
    // The constructor's 6 is the spacing between buttons; the margins are fixed apart from it.
    EXPECT_EQ(cell.layout()->contentsMargins(), QMargins(4, 2, 4, 2));
    EXPECT_EQ(cell.layout()->spacing(), 6);
    // Position 1 means that buttons are laid out in the order they were added.
    EXPECT_EQ(cell.layout()->indexOf(lock), 1);
}

TEST(ActionCell, PlacedInATableItsButtonsShowWhole)
{
    QTableWidget table(2, 2);
    table.setStyleSheet(GLOBAL_STYLE);
    table.resize(500, 300);
    // Created on the heap because the table owns a widget placed in one of its cells and deletes
    // it.
    auto *cell = new ActionCell;
    cell->add_button(u"Mở"_s, u"outline"_s);
    cell->add_button(u"Xóa"_s, u"danger"_s);
    cell->place_in(&table, 1, 1);
    table.setColumnWidth(1, 300);
    table.show();
    // Lets the pending layout work run; before that the cell need not have its final height.
    QApplication::processEvents();
    EXPECT_EQ(table.cellWidget(1, 1), cell);
    // A row lower than the size hint would cut the buttons off.
    EXPECT_GE(cell->height(), cell->sizeHint().height());
}

TEST(ActionCell, PlacedInANarrowColumnItWidensIt)
{
    QTableWidget table(1, 2);
    table.setStyleSheet(GLOBAL_STYLE);
    table.resize(500, 300);
    // Narrower than two buttons, so the check on the width passes only if placing the cell makes
    // the column wider.
    table.setColumnWidth(1, 40);
    auto *cell = new ActionCell;
    cell->add_button(u"Mở"_s, u"outline"_s);
    cell->add_button(u"Xóa"_s, u"danger"_s);
    cell->place_in(&table, 0, 1);
    table.show();
    QApplication::processEvents();
    // The cell's own width is compared rather than the column's, since it is what the buttons have
    // to fit in.
    EXPECT_GE(cell->width(), cell->sizeHint().width());
}

// Opens a dialog with a line edit above the footer and reports how it ended.
int run_dialog(DialogFooter::Look look, std::function<void(QDialog &, DialogFooter &)> act)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, look, 160, &dialog);
    // Joins the footer's buttons to the dialog, so that exec() can end with Accepted or Rejected.
    footer->connect_dialog(&dialog);
    layout->addWidget(footer);
    // Queued before exec() and run by its event loop. Capturing by reference holds because exec()
    // keeps this function, and so its locals, alive until the dialog closes.
    QTimer::singleShot(0, &dialog, [&] {
        // Focus goes to the line edit, so that a key press starts where a user would be typing and
        // not on a button.
        edit->setFocus();
        act(dialog, *footer);
    });
    return dialog.exec();
}

TEST(DialogFooter, EnterConfirmsAndCancelRejects)
{
    for (auto look : {DialogFooter::Look::variants, DialogFooter::Look::dialog}) {
        EXPECT_EQ(run_dialog(look,
                             [](QDialog &dialog, DialogFooter &) {
                                 // The key goes to the line edit, and the dialog passes Return on
                                 // to its default button. This fails if the confirm button is not
                                 // the default.
                                 QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
                             }),
                  QDialog::Accepted);
        EXPECT_EQ(run_dialog(look, [](QDialog &,
                                      DialogFooter &footer) { footer.cancel_button()->click(); }),
                  QDialog::Rejected);
    }
}

TEST(DialogFooter, LooksPairOutlineWithPrimary)
{
    // The 160 sets the minimum width of the confirm button; the cancel button has 100 in this
    // look.
    DialogFooter dialog_look(u"Hủy"_s, u"Tạo trung tâm"_s, DialogFooter::Look::dialog, 160);
    EXPECT_EQ(dialog_look.cancel_button()->minimumWidth(), 100);
    EXPECT_EQ(dialog_look.confirm_button()->minimumWidth(), 160);
    EXPECT_EQ(dialog_look.confirm_button()->minimumHeight(), 42);
    EXPECT_TRUE(dialog_look.confirm_button()->isDefault());

    DialogFooter variants(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::variants);
    EXPECT_EQ(variants.cancel_button()->property("class").toString(), u"outline"_s);
    // An invalid variant means that the property was never set, which differs from an empty class.
    EXPECT_FALSE(variants.confirm_button()->property("class").isValid());
    auto *row = qobject_cast<QHBoxLayout *>(variants.layout());
    ASSERT_NE(row, nullptr);
    // A spacer comes first in the row and pushes the two buttons to the right, cancel before
    // confirm.
    EXPECT_NE(row->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(row->indexOf(variants.cancel_button()), 1);
    EXPECT_EQ(row->indexOf(variants.confirm_button()), 2);
}

TEST(DialogFooter, BandedLook)
{
    DialogFooter footer(u"Hủy"_s, u"Tạo trung tâm"_s, DialogFooter::Look::dialog, 160);
    footer.set_banded();
    EXPECT_EQ(footer.objectName(), u"dialogFooter"_s);
    EXPECT_EQ(footer.layout()->contentsMargins(), QMargins(24, 16, 24, 16));
    EXPECT_EQ(footer.layout()->spacing(), 12);
    footer.resize(400, 80);
    const QImage image = footer.grab().toImage();
    // Footer of 400 by 80: x = 10 lies within the left margin of 24, clear of the buttons, so y =
    // 40 shows the band's ground.
    EXPECT_EQ(image.pixelColor(10, 40), QColor(u"#F8FAFC"_s));
    // The topmost row of pixels is the line that separates the band from what is above it.
    EXPECT_EQ(image.pixelColor(10, 0), QColor(u"#E2E8F0"_s));
}

TEST(DialogFooter, PaintsNothingOfItsOwnUnlessBanded)
{
    // The dialog is a child of the styled host, so the global style sheet reaches the footer as it
    // would in a window.
    QWidget host;
    host.setStyleSheet(GLOBAL_STYLE);
    QDialog dialog(&host);
    style_dialog(&dialog);
    auto *layout = new QVBoxLayout(&dialog);
    auto *footer = new DialogFooter(u"Hủy"_s, u"Lưu"_s, DialogFooter::Look::dialog, 140, &dialog);
    layout->addWidget(footer);
    dialog.resize(500, 120);
    dialog.show();
    // A spot 10 px from the footer's left edge at half its height, turned into dialog coordinates
    // because the dialog is what gets grabbed. White there means that the dialog shows through.
    const QPoint stretch = footer->mapTo(&dialog, QPoint(10, footer->height() / 2));
    EXPECT_EQ(dialog.grab().toImage().pixelColor(stretch), QColor(u"#FFFFFF"_s));
}

TEST(FormRows, RowsHoldTheRightFields)
{
    QGroupBox *group = make_form_group(u"Thông tin trung tâm"_s, 12);
    QFormLayout *form = group_form(group);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->spacing(), 12);
    QLineEdit *name = add_line_edit_row(form, u"Tên trung tâm *"_s, u"ABC"_s);
    QLineEdit *password = add_password_row(form, u"Mật khẩu *"_s);
    QLineEdit *code = add_read_only_row(form, u"Mã trung tâm"_s, u"HN01"_s);
    // The markup in the value is deliberate input: the plain text format below makes the label
    // show the tags as typed instead of turning the name bold.
    QLabel *username = add_label_row(form, u"Tên đăng nhập"_s, u"<b>an</b>"_s, true);
    EXPECT_EQ(form->rowCount(), 4);
    EXPECT_EQ(name->text(), u"ABC"_s);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_EQ(username->textFormat(), Qt::PlainText);
    // Rows count from 0, so 1 is the password row, the second one added.
    auto *caption = qobject_cast<QLabel *>(form->itemAt(1, QFormLayout::LabelRole)->widget());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), u"Mật khẩu *"_s);
    // The group has no parent, so it is deleted by hand; its layout and fields go with it.
    delete group;
}

TEST(FormRows, DateRowsShowTheirDayOrNone)
{
    QGroupBox *group = make_form_group(u"Hợp đồng"_s);
    QFormLayout *form = group_form(group);
    const QDate day(2026, 3, 5);
    QDateEdit *start = add_date_row(form, u"Ngày bắt đầu *"_s, u"startOnEdit"_s, day);
    // No day is passed here, and date() then gives std::nullopt; the birth row below gets a day
    // and must return that one.
    OptionalDateEdit *end =
        add_optional_date_row(form, u"Ngày nghỉ việc"_s, u"Đã nghỉ việc"_s, u"endOnEdit"_s, {});
    OptionalDateEdit *birth =
        add_optional_date_row(form, u"Ngày sinh"_s, u"Có ngày sinh"_s, u"birthEdit"_s, day);
    EXPECT_EQ(form->rowCount(), 3);
    EXPECT_EQ(start->objectName(), u"startOnEdit"_s);
    // 5 March 2026 is shown with the day first and both parts padded to two digits.
    EXPECT_EQ(start->text(), u"05/03/2026"_s);
    EXPECT_TRUE(start->calendarPopup());
    EXPECT_EQ(end->objectName(), u"endOnEdit"_s);
    EXPECT_EQ(end->date(), std::nullopt);
    EXPECT_EQ(birth->date(), day);
    delete group;
}

TEST(MonthTotalRow, TheTotalAndTheEmptyStateTakeTurns)
{
    // The second argument is the prefix of the children's object names: "pay" gives payTotalLabel,
    // payEmptyState and payMonthEdit.
    MonthTotalRow row(QDate(2026, 3, 5), u"pay"_s);
    // isVisible() is true only when the parents are shown as well, so the row has to be on screen
    // for the check after show_empty().
    row.show();
    auto *total = row.findChild<QLabel *>(u"payTotalLabel"_s);
    auto *empty = row.findChild<QLabel *>(u"payEmptyState"_s);
    ASSERT_TRUE(total && empty);
    EXPECT_EQ(row.findChild<MonthEdit *>(u"payMonthEdit"_s), row.month());
    // The key keeps the year and the month and drops the day: 2026-03-05 gives "2026-03".
    EXPECT_EQ(row.month()->month_key(), u"2026-03"_s);
    EXPECT_TRUE(empty->isHidden());
    row.show_empty(u"Trung tâm chưa có giáo viên."_s);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), u"Trung tâm chưa có giáo viên."_s);
    // The label is emptied too, so no old total stays beside the message.
    EXPECT_TRUE(total->text().isEmpty());
    row.show_total(u"Tổng lương tháng 03/2026: 0 đ"_s);
    EXPECT_TRUE(empty->isHidden());
    EXPECT_EQ(total->text(), u"Tổng lương tháng 03/2026: 0 đ"_s);
}

TEST(PageTitle, TitleAndSubtitleLooks)
{
    QWidget page;
    QLabel *title = make_page_title(u"Quản lý tài liệu"_s, &page);
    QLabel *subtitle = make_page_subtitle(u"Giáo viên · Kế toán · Nhân viên"_s, &page);
    // Applies the style without showing the page; until then font() and palette() may not carry
    // it.
    title->ensurePolished();
    subtitle->ensurePolished();
    EXPECT_EQ(title->font().pixelSize(), 20);
    EXPECT_EQ(title->font().weight(), QFont::Bold);
    EXPECT_EQ(subtitle->font().pixelSize(), 13);
    EXPECT_EQ(subtitle->palette().color(QPalette::WindowText), QColor(u"#64748B"_s));
}

} // namespace
} // namespace vantora
