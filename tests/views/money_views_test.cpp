/*
 * Tests the pay page and the cash book page through their own methods and dialogs, on a center
 * with one teacher, one class and one lesson this month. A test signs in with a role, registers
 * the dialog steps, then calls the page method that opens the dialog and returns when it has
 * closed. Checks are made on formatted table cells, recorded boxes and exported files, so amounts
 * appear as the user sees them, such as "180.000 đ". Several tests build on their own earlier
 * steps: a rate comes before closing the month, and closing before paying.
 */
#include "view_test.h"

#include "config/database.h"
#include "models/cash_entry.h"
#include "models/lesson.h"
#include "services/cash_book_service.h"
#include "store/database.h"
#include "support/lost_reply_proxy.h"
#include "support/pdf_tools.h"
#include "support/printers.h"
#include "support/study_records.h"
#include "support/ui_script.h"
#include "support/widget_lookup.h"
#include "utils/clock.h"
#include "views/finance/cash_book_dialogs.h"
#include "views/finance/cash_entry_dialog.h"
#include "views/finance/finance_view.h"
#include "views/income/income_view.h"
#include "views/income/pay_dialogs.h"
#include "widgets/dialog_footer.h"
#include "widgets/month_edit.h"
#include "widgets/stat_card.h"
#include "widgets/styles.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Column positions in the pay table, counted from 0 (TEACHER) to 8 (ACTIONS). The order must
// follow the table's; the enum is unscoped so that a name can be passed directly as a column
// number.
enum IncomeColumn { TEACHER, CLASSES, LESSONS, AMOUNT, BONUS, DEDUCTION, TOTAL, STATUS, ACTIONS };

// Presses the confirm button in the dialog's footer. The click is handled before this returns, so
// an error box is already recorded and the caller can look at once whether the dialog stayed open.
void confirm_dialog(QDialog &dialog)
{
    dialog.findChild<DialogFooter *>()->confirm_button()->click();
}

class MoneyViewsTest : public ViewTest
{
protected:
    // The base fixture is set up first, since the records below need its database. The lesson is
    // on the first of the current month, so it is not in the future on whatever day the test runs:
    // on the 17th it is 16 days old, on the 1st it is today's.
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Hà Nội"_s, u"HN"_s);
        teacher_ = add_user(u"gv.lan"_s, u"TEACHER"_s, center_);
        math_ = insert_class(center_, u"TOAN6A"_s, teacher_);
        const QDate first(clock::today().year(), clock::today().month(), 1);
        get_database()
            .collection(u"lessons"_s)
            .insert_one(models::build_lesson_doc(
                center_, {math_, first, u"18:00"_s, u"19:30"_s, teacher_, {}, {}}, teacher_));
    }

    // A cell without an item reads as an empty string, so a wrong row or column fails a comparison
    // instead of dereferencing null.
    static QString cell(QTableWidget *table, int row, int column)
    {
        const QTableWidgetItem *item = table->item(row, column);
        return item ? item->text() : QString();
    }

    QString center_, teacher_, math_;
};

TEST_F(MoneyViewsTest, AMonthIsRatedClosedAndPaidFromThePayPage)
{
    sign_in(u"ACCOUNTANT"_s, center_);
    IncomeView view(auth());
    view.refresh();
    auto *table = view.findChild<QTableWidget *>(u"payTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    // The lesson is counted before a rate exists: the line names the missing rate instead of
    // showing an amount of 0.
    EXPECT_EQ(cell(table, 0, CLASSES), u"TOAN6A: 1 buổi – Chưa có đơn giá"_s);

    UiScript rates;
    // One step makes both tries: the dialog survives the refused "abc", so the same field is
    // filled again. In "180.000" the dot groups thousands and does not mark decimals; the amount
    // is 180 000.
    rates.on<RateDialog>([](RateDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"rateEdit_TOAN6A"_s)->setText(u"abc"_s);
        confirm_dialog(dialog); // refused: the dialog stays
        dialog.findChild<QLineEdit *>(u"rateEdit_TOAN6A"_s)->setText(u"180.000"_s);
        confirm_dialog(dialog);
    });
    // Returns after the dialog has closed, and the table has been refreshed by then: 1 lesson ×
    // 180 000 gives 180 000.
    view.open_rates(0);
    EXPECT_EQ(box_texts().at(0), u"Lỗi: Số tiền không hợp lệ."_s);
    EXPECT_EQ(cell(table, 0, CLASSES), u"TOAN6A: 1 buổi × 180.000 đ = 180.000 đ"_s);

    // Nothing to print before the month is closed.
    EXPECT_EQ(find_button(*view.actions_at(0), u"In phiếu lương"_s), nullptr);
    UiScript close;
    close.on<CloseMonthDialog>([](CloseMonthDialog &dialog) {
        // A space is accepted as the thousands separator too. The bonus of 20 000 on top of 180
        // 000 gives the total of 200 000 checked below.
        dialog.findChild<QLineEdit *>(u"bonusEdit"_s)->setText(u"20 000"_s);
        confirm_dialog(dialog);
    });
    view.open_close_month(0);
    EXPECT_EQ(cell(table, 0, TOTAL), u"200.000 đ"_s);
    EXPECT_EQ(cell(table, 0, STATUS), u"Đã chốt"_s);

    // This month has not ended: paying it is asked first, then how it is paid.
    presenter_->answers = {false, true};
    view.pay(0); // answered No
    EXPECT_EQ(cell(table, 0, STATUS), u"Đã chốt"_s);
    EXPECT_EQ(presenter_->boxes.last().title, u"Tháng chưa kết thúc"_s);
    EXPECT_EQ(presenter_->boxes.last().text, u"Tháng %1 chưa kết thúc. Vẫn trả lương?"_s.arg(
                                                 clock::today().toString(u"MM/yyyy"_s)));
    UiScript pay;
    pay.on<PayDialog>([](PayDialog &dialog) {
        auto *method = dialog.findChild<QComboBox *>(u"payMethodCombo"_s);
        // The method is chosen by its text, so that the status below can be checked for the same
        // words.
        method->setCurrentIndex(method->findText(u"Chuyển khoản"_s));
        confirm_dialog(dialog);
    });
    view.pay(0);
    // Checked by its start and its end, leaving out the part between them.
    EXPECT_TRUE(cell(table, 0, STATUS).startsWith(u"Đã trả"_s));
    EXPECT_TRUE(cell(table, 0, STATUS).endsWith(u"\nChuyển khoản"_s));
    EXPECT_TRUE(box_texts().last().startsWith(u"Thành công: Đã trả lương"_s));

    const QString data = configure_data_folder();
    const QString payslip = files_dir_.filePath(u"phieu_luong.pdf"_s);
    // The answer stands in for the file the user would pick. The dialog's proposal is recorded
    // separately in calls, so the proposed name can be checked although the file is saved
    // elsewhere.
    chooser_->answers = {payslip};
    choose_from_menu(find_button(*view.actions_at(0), u"In phiếu lương"_s), u"Lưu PDF"_s);
    ASSERT_EQ(chooser_->calls.size(), 1);
    // Both paths are brought to forward slashes, as they may use backslashes on Windows. In the
    // proposed name the teacher's name loses its accents, and spaces and dots become underscores:
    // "Người dùng gv.lan" turns into "Nguoi_dung_gv_lan".
    EXPECT_EQ(QDir::fromNativeSeparators(chooser_->calls[0].dir),
              QDir::fromNativeSeparators(data) + u"/reports/PL_Nguoi_dung_gv_lan_"_s +
                  clock::today().toString(u"MM-yyyy"_s) + u".pdf"_s);
    // simplified() turns line breaks and runs of spaces into single spaces, so the expected
    // phrases match however the text was split up in the PDF.
    const QString text = pdf_text(payslip).simplified();
    for (const QString &expected :
         {u"PHIẾU LƯƠNG"_s, u"Người dùng gv.lan"_s, u"TOAN6A – Lớp TOAN6A 1 180.000 đ 180.000 đ"_s,
          u"Thưởng 20.000 đ"_s, u"Thực lĩnh 200.000 đ"_s, u"Bằng chữ: Hai trăm nghìn đồng"_s,
          u"Đã trả lương ngày"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();

    const QString path = files_dir_.filePath(u"luong.xlsx"_s);
    chooser_->answers = {path};
    view.export_xlsx();
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(MoneyViewsTest, ThePayPageFlagsScheduledLessonsWithoutAttendance)
{
    // A lesson every day of the week and none marked: every day of the month up to today.
    QList<models::ClassSlot> every_day;
    // One slot for each of the days 1 to 7, so the number of scheduled lessons equals the number
    // of days passed and needs no weekday arithmetic.
    for (int weekday = 1; weekday <= 7; ++weekday)
        every_day.append({weekday, u"07:00"_s, u"08:30"_s, {}});
    insert_class(center_, u"REN"_s, teacher_, every_day);
    sign_in(u"ACCOUNTANT"_s, center_);
    IncomeView view(auth());
    view.refresh();
    auto *table = view.findChild<QTableWidget *>(u"payTable"_s);
    // Still one row: the second class belongs to the same teacher and is added to that teacher's
    // lines.
    ASSERT_EQ(table->rowCount(), 1);
    const QString lines = cell(table, 0, CLASSES);
    // The day of the month is the expected count, today included. On the 17th that is 17 lessons,
    // listed from 01 of the month up to today's date.
    const int days = clock::today().day();
    EXPECT_TRUE(lines.contains(u"⚠ %1 buổi theo lịch chưa điểm danh: 01/%2"_s.arg(days).arg(
        clock::today().toString(u"MM"_s))))
        << lines.toStdString();
    EXPECT_TRUE(lines.endsWith(clock::today().toString(u"dd/MM"_s))) << lines.toStdString();
}

// The page as wide as beside the sidebar of the smallest window: a closed month's four buttons
// and the class lines fit without a horizontal scroll bar, also with a second teacher of three
// classes, and a month not closed has the buttons column as narrow as its two buttons.
TEST_F(MoneyViewsTest, ThePayTableFitsItsWidthAndTheButtonsOfTheStateShown)
{
    const QString other = add_user(u"gv.xuan"_s, u"TEACHER"_s, center_);
    // Gives the second teacher a lesson today in each of three classes, so that this row has three
    // class lines to fit.
    for (const QString &code : {u"IELTS1"_s, u"ANH7"_s, u"TINHOC"_s})
        get_database()
            .collection(u"lessons"_s)
            .insert_one(models::build_lesson_doc(center_,
                                                 {insert_class(center_, code, other),
                                                  clock::today(),
                                                  u"18:00"_s,
                                                  u"19:30"_s,
                                                  other,
                                                  {},
                                                  {}},
                                                 other));
    sign_in(u"ACCOUNTANT"_s, center_);
    IncomeView view(auth());
    view.setStyleSheet(GLOBAL_STYLE); // the program's paddings and fonts
    view.resize(960, 600);
    view.show();
    // Column and viewport widths mean something only after the window has been shown and laid out,
    // so the test stops here if that fails.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.refresh();
    UiScript rates;
    rates.on<RateDialog>([](RateDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"rateEdit_TOAN6A"_s)->setText(u"180.000"_s);
        confirm_dialog(dialog);
    });
    // Row 0 has to be the fixture's teacher: the step looks for the rate field of TOAN6A, which
    // the other teacher does not have.
    view.open_rates(0);
    UiScript close;
    close.on<CloseMonthDialog>([](CloseMonthDialog &dialog) { confirm_dialog(dialog); });
    view.open_close_month(0);
    // Lets pending layout and resize events run, so that the widths measured next belong to the
    // new buttons and not to the old ones.
    QApplication::processEvents();
    auto *table = view.findChild<QTableWidget *>(u"payTable"_s);
    // Two conditions: the columns together are no wider than the viewport, and the scroll bar has
    // nowhere to go. The second also catches a scroll range that the sum of the widths does not
    // show.
    const auto in_view = [table] {
        int width = 0;
        for (int column = 0; column < table->columnCount(); ++column)
            width += table->columnWidth(column);
        return width <= table->viewport()->width() && table->horizontalScrollBar()->maximum() == 0;
    };
    // Makes sure that the row is in the closed state with its full set of buttons before that
    // state is measured.
    ASSERT_NE(find_button(*view.actions_at(0), u"Đã trả lương"_s), nullptr);
    EXPECT_TRUE(in_view());
    // Fitting the columns is not enough if it is done by squeezing the buttons; below its size
    // hint a button would cut off its label.
    for (QPushButton *button : view.actions_at(0)->findChildren<QPushButton *>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    // Kept for the comparison with an open month at the end; it has to be read before the month is
    // paid or changed.
    const int closed_width = table->columnWidth(ACTIONS);

    // Answers Yes to the question about paying a month that has not ended; without it the pay
    // dialog would not be reached.
    presenter_->answers = {true};
    UiScript pay;
    pay.on<PayDialog>([](PayDialog &dialog) { confirm_dialog(dialog); });
    view.pay(0);
    QApplication::processEvents();
    ASSERT_EQ(find_button(*view.actions_at(0), u"Đã trả lương"_s), nullptr);
    EXPECT_TRUE(in_view());
    // Last month was not closed by this test, so its row offers fewer buttons. The missing payslip
    // button checked below confirms this before the widths are compared.
    view.findChild<MonthEdit *>(u"payMonthEdit"_s)->setDate(clock::today().addMonths(-1));
    QApplication::processEvents();
    ASSERT_EQ(find_button(*view.actions_at(0), u"In phiếu lương"_s), nullptr);
    // Strictly narrower: the column must shrink again and not keep the width it needed for the
    // closed month.
    EXPECT_LT(table->columnWidth(ACTIONS), closed_width);
    EXPECT_TRUE(in_view());
}

TEST_F(MoneyViewsTest, TheCashBookAddsAndVoidsAnEntryAndShowsThePaidPay)
{
    sign_in(u"CENTER_ADMIN"_s, center_);
    FinanceView view(auth());
    view.refresh();
    auto *table = view.findChild<QTableWidget *>(u"cashBookTable"_s);
    EXPECT_EQ(table->rowCount(), 0);

    UiScript add;
    add.on<CashEntryDialog>([](CashEntryDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"amountEdit"_s)->setText(u"1.000.000"_s);
        confirm_dialog(dialog);
    });
    view.add_entry(u"expense"_s);
    ASSERT_EQ(table->rowCount(), 1);
    // The step typed only an amount, so the category here is the one the dialog proposes for an
    // expense.
    EXPECT_EQ(cell(table, 0, 2), u"Thuê mặt bằng"_s);
    EXPECT_EQ(cell(table, 0, 3), u"1.000.000 đ"_s);
    // Column 4 is the running balance: it starts at 0, so an expense of 1 000 000 leaves -1 000
    // 000. Column 3 shows the amount itself without a sign.
    EXPECT_EQ(cell(table, 0, 4), u"-1.000.000 đ"_s);
    EXPECT_EQ(cell(table, 0, 7), u"Thu chi"_s);
    auto *categories = view.findChild<QTableWidget *>(u"categoryTotalsTable"_s);
    ASSERT_EQ(categories->rowCount(), 1);
    EXPECT_EQ(cell(categories, 0, 2), u"1.000.000 đ"_s);

    UiScript void_it;
    void_it.on<VoidReasonDialog>([](VoidReasonDialog &dialog) {
        auto *reason = dialog.findChild<QLineEdit *>(u"voidReasonEdit"_s);
        // A reason made only of spaces counts as empty, and the refusal must not trim or clear the
        // field. The third try with real text then closes the dialog.
        reason->setText(u"   "_s);
        confirm_dialog(dialog); // refused: the dialog stays with what was typed
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(reason->text(), u"   "_s);
        reason->setText(u"Nhập nhầm"_s);
        confirm_dialog(dialog);
    });
    view.void_entry(0);
    // The refusal is the last box but one, as the success box follows it.
    EXPECT_EQ(box_texts().at(box_texts().size() - 2), u"Lỗi: Vui lòng nhập lý do hủy."_s);
    // A voided entry leaves the list shown, it does not stay as a struck-out row.
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã hủy khoản chi Thuê mặt bằng: 1.000.000 đ."_s);

    const QString path = files_dir_.filePath(u"so.xlsx"_s);
    chooser_->answers = {path};
    view.export_xlsx();
    EXPECT_TRUE(QFile::exists(path));
}

// The server stops answering after it stored the entry: the dialog stays with what was typed
// under the connection box, and saved again it is one entry.
// An entry another tool stored with its amount as a double is left out; the page says so.
TEST_F(MoneyViewsTest, TheCashBookSaysWhatItLeftOutForItsMoney)
{
    sign_in(u"CENTER_ADMIN"_s, center_);
    FinanceView view(auth());
    view.refresh();
    auto *note = view.findChild<QLabel *>(u"skippedMoneyNote"_s);
    // isHidden and not isVisible: the page itself is never shown in this test, so isVisible would
    // be false for the note in both states.
    EXPECT_TRUE(note->isHidden());
    store::Document entry = models::build_cash_entry_doc(
        center_, {u"income"_s, u"Thu khác"_s, 1, clock::today(), u"Ghi sổ"_s, models::METHOD_CASH},
        auth().current_actor().id, clock::now_utc());
    // The entry is built as a valid one and then its amount is replaced. 250000.0 is a whole
    // number, so it is the stored type that makes it invalid and not the value.
    entry.set(u"amount"_s, 250000.0);
    // Inserted straight into the collection, past the service, as another tool would do it.
    get_database().collection(u"cash_entries"_s).insert_one(entry);
    view.refresh();
    EXPECT_EQ(view.findChild<QTableWidget *>(u"cashBookTable"_s)->rowCount(), 0);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), u"1 bản ghi có số tiền không hợp lệ đã được bỏ qua."_s);
}

TEST_F(MoneyViewsTest, AnEntrySavedAgainAfterALostReplyIsOneEntry)
{
    LostReplyProxy proxy(TestServer::get().host_port());
    // From here the program's database traffic goes through the proxy, so this has to come before
    // signing in and opening the page.
    proxy.connect_process(database_name_);
    sign_in(u"CENTER_ADMIN"_s, center_);
    FinanceView view(auth());
    view.refresh();
    bool stayed = false;
    UiScript add;
    // Captures by reference are fine here: the step runs inside add_entry below, while the proxy
    // and the flag are still in scope.
    add.on<CashEntryDialog>([&](CashEntryDialog &dialog) {
        auto *amount = dialog.findChild<QLineEdit *>(u"amountEdit"_s);
        amount->setText(u"3.000.000"_s);
        // Set just before confirming, and limited to an insert into cash_entries, so that no other
        // command loses its reply. The server has stored the entry by then; only the answer is
        // dropped.
        proxy.lose_reply(u"insert"_s, u"cash_entries"_s);
        confirm_dialog(dialog);
        // Taken between the two presses, because after the second one the dialog has closed.
        stayed = dialog.isVisible() && amount->text() == u"3.000.000"_s;
        confirm_dialog(dialog);
    });
    view.add_entry(u"expense"_s);
    EXPECT_TRUE(stayed);
    // One reply was lost, so the second save did get its answer. The single row below then shows
    // that it was recognised as the same entry.
    EXPECT_EQ(proxy.lost(), 1);
    EXPECT_EQ(
        box_texts().at(box_texts().size() - 2),
        u"Lỗi kết nối: Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối Internet."_s);
    EXPECT_EQ(box_texts().last(), u"Thành công: Đã thêm khoản chi Thuê mặt bằng: 3.000.000 đ."_s);
    auto *table = view.findChild<QTableWidget *>(u"cashBookTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 3), u"3.000.000 đ"_s);
    // The proxy is a local object and goes away at the end of the test; the connection through it
    // is closed while it still exists.
    close_connection();
}

TEST_F(MoneyViewsTest, TheCashierSetsTheOpeningAndCountsTheDrawer)
{
    sign_in(u"ACCOUNTANT"_s, center_);
    CashBookService book;
    // Given without a payment method, unlike the transfer entry in a later test; the default puts
    // it in the cash book.
    ASSERT_TRUE(book.add_entry({models::CASH_EXPENSE, u"Điện nước"_s, u"300.000"_s, clock::today(),
                                u"Tiền điện"_s},
                               auth().current_actor())
                    .ok);
    FinanceView view(auth());
    view.refresh();
    // Finds a card by a part of its heading, as the heading may hold more than the title. An
    // unknown title gives an empty string, which fails the comparisons below.
    const auto card = [&view](const QString &title) {
        for (StatCard *found : view.findChildren<StatCard *>())
            if (found->heading().contains(title))
                return found->value();
        return QString();
    };
    // With no opening balance the book starts at 0, so the one expense gives -300 000.
    EXPECT_EQ(card(u"Số dư cuối kỳ"_s), u"-300.000 đ"_s);

    UiScript opening;
    opening.on<OpeningDialog>([](OpeningDialog &dialog) {
        auto *amount = dialog.findChild<QLineEdit *>(u"openingAmountEdit"_s);
        // Commas with a decimal part are refused: amounts are whole, and the text is left as typed
        // for the user to correct.
        amount->setText(u"2,000,000.5"_s);
        confirm_dialog(dialog); // refused: the dialog stays with what was typed
        EXPECT_EQ(amount->text(), u"2,000,000.5"_s);
        amount->setText(u"2.000.000"_s);
        // Yesterday, so that today's expense falls after the opening and is taken off it: 2 000
        // 000 - 300 000 = 1 700 000.
        dialog.findChild<QDateEdit *>(u"openingDateEdit"_s)->setDate(clock::today().addDays(-1));
        confirm_dialog(dialog);
    });
    view.set_opening();
    EXPECT_EQ(box_texts().at(0), u"Lỗi: Số tiền không hợp lệ."_s);
    EXPECT_TRUE(box_texts().last().startsWith(u"Thành công: Đã đặt số dư đầu kỳ Tiền mặt"_s));
    auto *table = view.findChild<QTableWidget *>(u"cashBookTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 4), u"1.700.000 đ"_s);
    EXPECT_EQ(card(u"Số dư đầu kỳ"_s), u"2.000.000 đ"_s);
    EXPECT_EQ(card(u"Số dư cuối kỳ"_s), u"1.700.000 đ"_s);
    // The bank book holds nothing yet.
    auto *books = view.findChild<QComboBox *>(u"cashBookCombo"_s);
    books->setCurrentIndex(books->findText(u"Chuyển khoản"_s));
    EXPECT_EQ(table->rowCount(), 0);
    // Back to the first entry of the combo, since the rows and cards checked after the count are
    // those of this selection.
    books->setCurrentIndex(0);

    UiScript count;
    count.on<DrawerCountDialog>([](DrawerCountDialog &dialog) {
        auto *record = dialog.findChild<QPushButton *>(u"recordCountButton"_s);
        // Typed key by key and not with setText, so the field also emits textEdited as it does for
        // a user.
        QTest::keyClicks(dialog.findChild<QLineEdit *>(u"countedEdit"_s), u"1.650.000"_s);
        EXPECT_FALSE(record->isEnabled());
        // Recording is possible only after the comparison with the book. Counted 1 650 000 against
        // 1 700 000 gives 50 000 short.
        dialog.check();
        EXPECT_TRUE(dialog.findChild<QLabel *>(u"countResultLabel"_s)
                        ->text()
                        .endsWith(u"Chênh lệch: Thiếu 50.000 đ so với sổ."_s));
        ASSERT_TRUE(record->isEnabled());
        record->click();
    });
    view.count_drawer();
    EXPECT_EQ(box_texts().last(),
              u"Thành công: Đã ghi chênh lệch kiểm quỹ ngày %1: -50.000 đ."_s.arg(
                  clock::today().toString(u"dd/MM/yyyy"_s)));
    // The shortage is booked as an entry of its own, which brings the closing balance down to the
    // 1 650 000 that was counted.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(cell(table, 1, 2), u"Chênh lệch kiểm quỹ"_s);
    EXPECT_EQ(card(u"Số dư cuối kỳ"_s), u"1.650.000 đ"_s);
}

// The page as wide as beside the sidebar of the smallest window: the book's columns, its void
// buttons included, and the totals by category (below the book) fit without a horizontal
// scroll bar.
TEST_F(MoneyViewsTest, TheCashBookFitsTheMinimumWindow)
{
    sign_in(u"CENTER_ADMIN"_s, center_);
    CashBookService book;
    ASSERT_TRUE(book.add_entry({models::CASH_EXPENSE, u"Tài liệu, giáo trình"_s, u"980.000"_s,
                                clock::today(), u"In đề kiểm tra giữa kỳ cho các lớp"_s},
                               auth().current_actor())
                    .ok);
    // One income by transfer next to one cash expense: two rows in the book as it opens and two
    // categories in the totals, with long texts to press on the column widths.
    ASSERT_TRUE(
        book.add_entry({models::CASH_INCOME, u"Bán giáo trình"_s, u"12.640.000"_s, clock::today(),
                        u"Giáo trình IELTS Foundation cho lớp mới"_s, models::METHOD_TRANSFER},
                       auth().current_actor())
            .ok);
    FinanceView view(auth());
    view.setStyleSheet(GLOBAL_STYLE);
    view.resize(960, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.refresh();
    QApplication::processEvents();
    // The same measure for both tables. The row count comes first, since an empty table would fit
    // without proving anything.
    for (const QString &name : {u"cashBookTable"_s, u"categoryTotalsTable"_s}) {
        auto *table = view.findChild<QTableWidget *>(name);
        ASSERT_EQ(table->rowCount(), 2) << name.toStdString();
        int width = 0;
        for (int column = 0; column < table->columnCount(); ++column)
            width += table->columnWidth(column);
        EXPECT_LE(width, table->viewport()->width()) << name.toStdString();
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << name.toStdString();
    }
    // Beside the book the totals would leave it too narrow once receipts fill it: below it.
    auto *book_table = view.findChild<QTableWidget *>(u"cashBookTable"_s);
    EXPECT_GE(view.findChild<QTableWidget *>(u"categoryTotalsTable"_s)->y(),
              book_table->y() + book_table->height());
    for (QPushButton *button : view.findChildren<QPushButton *>()) {
        // Buttons hidden in this state are skipped, because their size is not kept up to date by
        // the layout.
        if (button->isVisibleTo(&view)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
}

TEST_F(MoneyViewsTest, StaffRecordEntriesButSeeNoVoidButton)
{
    // Staff reach the page through the finance permission named here, not through their role
    // alone.
    sign_in(u"STAFF"_s, center_, {u"finance"_s});
    FinanceView view(auth());
    UiScript add;
    add.on<CashEntryDialog>([](CashEntryDialog &dialog) {
        dialog.findChild<QLineEdit *>(u"amountEdit"_s)->setText(u"250000"_s);
        confirm_dialog(dialog);
    });
    view.add_entry(u"income"_s);
    auto *table = view.findChild<QTableWidget *>(u"cashBookTable"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 2), u"Bán giáo trình"_s);
    // Column 8 holds the void button for those who may void; for staff no widget is placed in the
    // cell at all.
    EXPECT_EQ(table->cellWidget(0, 8), nullptr);

    // The pay page is not theirs.
    IncomeView income(auth());
    income.refresh();
    EXPECT_EQ(income.findChild<QTableWidget *>(u"payTable"_s)->rowCount(), 0);
}

} // namespace
} // namespace vantora::testing
