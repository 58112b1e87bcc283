/*
 * Runs the staff screen on stored accounts and records: creating a record, closing and paying a
 * month, printing a payslip and deleting. Most tests store their data, sign in with a role, build
 * the view and call refresh() before they read its tables. Reactions to dialogs, questions and
 * file choosers are set up before the click that needs them, because the dialog is handled while
 * that click is still running. The last test reaches a pay table of the same name through the
 * income page, as an accountant.
 */
#include "view_test.h"

#include "models/base.h"
#include "models/staff_record.h"
#include "repositories/staff_record_repository.h"
#include "support/pdf_tools.h"
#include "support/ui_script.h"
#include "support/widget_lookup.h"
#include "utils/clock.h"
#include "utils/money.h"
#include "views/income/income_view.h"
#include "views/income/pay_dialogs.h"
#include "views/staff/staff_pay_panel.h"
#include "views/staff/staff_record_dialog.h"
#include "views/staff/staff_view.h"
#include "widgets/dialog_footer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Works for each dialog here that has a DialogFooter: the record, the month closing and the
// payment. Whether the dialog then closes depends on its input.
void confirm_dialog(QDialog &dialog)
{
    dialog.findChild<DialogFooter *>()->confirm_button()->click();
}

// A missing item, or a row outside the table, gives an empty text, so a wrong position shows up as
// a failed comparison and not as a crash.
QString cell(QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

class StaffViewTest : public ViewTest
{
protected:
    // The center comes before any sign-in, because accounts and records are created with its id.
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
    }

    QString center_;
};

TEST_F(StaffViewTest, ARecordIsAddedFromAnAccountThenClosedAndPaidOnThePayTab)
{
    add_user(u"le.tan"_s, u"STAFF"_s, center_);
    sign_in(u"CENTER_ADMIN"_s, center_);
    StaffView view(auth());
    view.refresh();
    auto *table = view.findChild<QTableWidget *>(u"staffTable"_s);
    // The signed-in administrator and the receptionist have accounts and no record.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(cell(table, 0, 5), u"Chưa có hồ sơ"_s);
    // The order of the two accounts is not assumed: if row 0 does not name le.tan, the
    // receptionist must be in row 1.
    const int receptionist = cell(table, 0, 0).contains(u"le.tan"_s) ? 0 : 1;

    UiScript fill;
    // Registered before the click below opens the dialog. The steps inside run in one visit, so
    // each refusal has to leave the dialog open for the next try.
    fill.on<StaffRecordDialog>([](StaffRecordDialog &dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->text(), u"Người dùng le.tan"_s);
        auto *salary = dialog.findChild<QLineEdit *>(u"salaryEdit"_s);
        salary->setText(u"6,000,000.5"_s);
        confirm_dialog(dialog); // refused: the dialog stays with what was typed
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QLineEdit *>(u"fullNameEdit"_s)->setText(u"Vũ Thị Lan"_s);
        // Five digits are refused; the number typed afterwards has twelve, one of the two accepted
        // lengths.
        dialog.findChild<QLineEdit *>(u"idNumberEdit"_s)->setText(u"12345"_s);
        // Dots group the thousands, so this is six million, which the table later shows as a
        // monthly salary.
        salary->setText(u"6.000.000"_s);
        confirm_dialog(dialog);
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QLineEdit *>(u"idNumberEdit"_s)->setText(u"001203004567"_s);
        confirm_dialog(dialog);
    });
    find_button(*view.actions_at(receptionist), u"Tạo hồ sơ"_s)->click();
    // The messages come in the order of the attempts: the amount first, then the identity number,
    // and success at the end.
    EXPECT_EQ(box_texts().at(0), u"Lỗi: Số tiền không hợp lệ."_s);
    EXPECT_EQ(box_texts().at(1), u"Lỗi: Số CMND/CCCD phải gồm 9 hoặc 12 chữ số."_s);
    EXPECT_EQ(box_texts().last(), u"Thành công: Thêm hồ sơ nhân sự thành công."_s);
    ASSERT_EQ(table->rowCount(), 2);
    // The person with a record now stands above the account without one, so the row found earlier
    // no longer applies.
    EXPECT_EQ(cell(table, 0, 0), u"Vũ Thị Lan"_s);
    EXPECT_EQ(cell(table, 0, 3), u"6.000.000 đ/tháng"_s);
    EXPECT_EQ(cell(table, 0, 5), u"Đang làm"_s);
    EXPECT_EQ(cell(table, 1, 5), u"Chưa có hồ sơ"_s);
    const auto stored = StaffRecordRepository().find_one({});
    ASSERT_TRUE(stored);
    // The record keeps its link to the account it was created from.
    EXPECT_FALSE(stored->get(u"user_id"_s).is_null());

    auto *tabs = view.findChild<QTabWidget *>(u"staffTabs"_s);
    tabs->setCurrentIndex(1);
    StaffPayPanel *pay = view.pay_panel();
    auto *sheet = pay->findChild<QTableWidget *>(u"staffPayTable"_s);
    // One row, not two: the administrator still has no record and so does not appear on the pay
    // sheet.
    ASSERT_EQ(sheet->rowCount(), 1);
    EXPECT_EQ(cell(sheet, 0, 7), u"Chưa chốt"_s);
    UiScript close;
    close.on<StaffCloseDialog>([](StaffCloseDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"allowanceEdit"_s)->setText(u"500.000"_s);
        confirm_dialog(dialog);
    });
    pay->open_close_month(0);
    EXPECT_EQ(cell(sheet, 0, 7), u"Đã chốt"_s);
    // The base is read back from the row and only the allowance is added: a base of 6,000,000
    // would make the total 6,500,000.
    const std::int64_t base = pay->row_at(0)->amounts.base;
    EXPECT_EQ(pay->row_at(0)->total(), base + 500'000);
    // This month has not ended: paying it is asked first.
    presenter_->answers = {true};
    UiScript paid;
    paid.on<PayDialog>([](PayDialog &dialog) { confirm_dialog(dialog); });
    pay->pay(0);
    // Only the start is compared, as the rest of the cell may vary.
    EXPECT_TRUE(cell(sheet, 0, 7).startsWith(u"Đã trả"_s));
    // A paid month can no longer be closed, so the button must be gone.
    EXPECT_EQ(find_button(*pay->actions_at(0), u"Chốt lương"_s), nullptr);

    configure_data_folder();
    const QString payslip = files_dir_.filePath(u"phieu_luong_nv.pdf"_s);
    chooser_->answers = {payslip};
    choose_from_menu(find_button(*pay->actions_at(0), u"In phiếu lương"_s), u"Lưu PDF"_s);
    // simplified() turns line breaks and runs of blanks into single spaces, so the phrases match
    // however the PDF splits its lines.
    const QString text = pdf_text(payslip).simplified();
    for (const QString &expected :
         {u"PHIẾU LƯƠNG"_s, u"Nhân viên: Vũ Thị Lan"_s, u"Phụ cấp 500.000 đ"_s,
          u"Thực lĩnh %1"_s.arg(money::format(base + 500'000)), u"Đã trả lương ngày"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
}

TEST_F(StaffViewTest, ARecordWithPayslipsIsMarkedLeftInsteadOfDeleted)
{
    sign_in(u"CENTER_ADMIN"_s, center_);
    models::StaffRecordData data;
    data.full_name = u"Bảo Vệ Tâm"_s;
    data.start_on = QDate(2020, 1, 1);
    data.base_salary = 5'000'000;
    const QString id = StaffRecordRepository().insert(
        models::build_staff_record_doc(center_, data, QDateTime::currentDateTimeUtc()));
    // One payslip for this person is enough to block deletion; it holds just the center, the
    // person and the month.
    StaffPayslipRepository().insert({{u"center_id"_s, *models::to_object_id(center_)},
                                     {u"staff_id"_s, *models::to_object_id(id)},
                                     {u"month"_s, u"2020-01"_s}});
    StaffView view(auth());
    view.refresh();
    auto *table = view.findChild<QTableWidget *>(u"staffTable"_s);
    // Agrees to the question asked before the deletion.
    presenter_->answers = {true};
    find_button(*view.actions_at(0), u"Xóa"_s)->click();
    // The row is still there with a new status, which shows that the record was kept.
    EXPECT_EQ(cell(table, 0, 5), u"Đã nghỉ"_s);
    EXPECT_TRUE(box_texts().last().endsWith(u"được giữ lại và đánh dấu đã nghỉ."_s));
}

TEST_F(StaffViewTest, TheAccountantPaysTheStaffFromTheIncomePage)
{
    models::StaffRecordData data;
    data.full_name = u"Lễ Tân Hoa"_s;
    data.start_on = QDate(2020, 1, 1);
    data.base_salary = 5'000'000;
    StaffRecordRepository().insert(
        models::build_staff_record_doc(center_, data, QDateTime::currentDateTimeUtc()));
    sign_in(u"ACCOUNTANT"_s, center_);
    IncomeView view(auth());
    view.refresh();
    view.findChild<QTabWidget *>(u"incomeTabs"_s)->setCurrentIndex(1);
    auto *sheet = view.staff_pay()->findChild<QTableWidget *>(u"staffPayTable"_s);
    ASSERT_EQ(sheet->rowCount(), 1);
    // The name and the kind of employment share one cell on two lines. The kind was not set above,
    // so full time is the default.
    EXPECT_EQ(cell(sheet, 0, 0), u"Lễ Tân Hoa\nToàn thời gian"_s);
    // The start date lies years back and no allowance was entered, so the whole base salary
    // appears.
    EXPECT_EQ(cell(sheet, 0, 6), u"5.000.000 đ"_s);
    // An accountant is offered the closing of the month as well, not only the view of the sheet.
    EXPECT_NE(find_button(*view.staff_pay()->actions_at(0), u"Chốt lương"_s), nullptr);
}

} // namespace
} // namespace vantora::testing
