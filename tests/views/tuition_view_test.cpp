/*
 * Plays the work of a month on the tuition screen: making bills, collecting, voiding, discounting
 * and reading the debts, with refused input and a server that stops replying. The fixture freezes
 * the clock in May 2024 and sets up a class with two students, but no bills; a test makes them
 * through the page or the service. Dialog handlers and yes/no answers must be queued before the
 * click that needs them. Checks then read the message boxes and the table cells, and in places
 * count database commands to hold a refresh to the tab in view.
 */
#include "views/account_screen_test.h"

#include "config/database.h"
#include "models/tuition_bill.h"
#include "repositories/student_repository.h"
#include "repositories/user_repository.h"
#include "services/tuition_service.h"
#include "store/command_counter.h"
#include "support/lost_reply_proxy.h"
#include "support/study_records.h"
#include "utils/clock.h"
#include "utils/id_text.h"
#include "views/tuition/tuition_dialogs.h"
#include "views/tuition/tuition_view.h"
#include "widgets/dialog_footer.h"
#include "widgets/pager.h"

#include "utils/money.h"
#include <QComboBox>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Positions count from 0 in the order the columns are shown, so inserting a column means inserting
// a name at the same place.
enum BillColumn { CODE, STUDENT, CLASS, AMOUNT, DISCOUNT, PAID, LEFT, STATE, ACTIONS };
// The R_ prefix keeps these names apart from STUDENT, STATE and ACTIONS above, because plain enums
// share the namespace.
enum ReceiptColumn { NUMBER, TIME, R_STUDENT, TOTAL, METHOD, COLLECTOR, R_STATE, R_ACTIONS };

// Fixes the month the screen works on; the expected texts with 05/2024 depend on it.
const QDate TODAY(2024, 5, 15);

class TuitionViewTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        AccountScreenTest::SetUp();
        ensure_indexes();
        // Set before a view is created, so the page opens on the month of TODAY whatever the real
        // date is.
        clock::set_clock_for_tests([] { return QDateTime(TODAY, QTime(9, 0), Qt::UTC); });
        center_ = add_center(u"Trung tâm A"_s, u"TTA"_s);
        class_ = insert_tuition_class(center_, QDate(2024, 1, 2));
    }
    void TearDown() override
    {
        view_.reset();
        // The replaced clock outlives the fixture, so it is handed back here; otherwise later
        // tests in the same process would go on living in May 2024.
        clock::set_clock_for_tests({});
        AccountScreenTest::TearDown();
    }
    TuitionView &open_as(const QString &role)
    {
        // The user name is fixed, and the collector column of the receipts is compared with it.
        sign_in(u"ke.toan"_s, role, center_);
        view_.emplace(*auth_);
        view_->refresh();
        return *view_;
    }
    QTableWidget *table(const QString &name) const
    {
        return view_->findChild<QTableWidget *>(name);
    }
    // Collects the amount on the first open bill of the student found by the text.
    void collect(const QString &search, const QString &amount)
    {
        dialogs_.on_next<CollectDialog>([search, amount](CollectDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(u"studentSearchEdit"_s);
            edit->setText(search);
            QTest::keyClick(edit, Qt::Key_Return);
            auto *bills = dialog.findChild<QTableWidget *>(u"openBillsTable"_s);
            // Expects the search to leave exactly one open bill. A fatal failure inside the
            // handler ends just the handler, so nothing is collected and the caller's checks fail
            // as well.
            ASSERT_EQ(bills->rowCount(), 1);
            dialog.findChild<QLineEdit *>(u"amountEdit0"_s)->setText(amount);
            dialog.findChild<QPushButton *>(u"collectButton"_s)->click();
        });
        view_->findChild<QPushButton *>(u"collectTuitionButton"_s)->click();
    }

    QString center_;
    QString class_;
    std::optional<TuitionView> view_;
};

TEST_F(TuitionViewTest, MakeCollectInTwoReceiptsVoidAndSeeTheDebt)
{
    open_as(u"ACCOUNTANT"_s);
    EXPECT_EQ(table(u"billsTable"_s)->rowCount(), 0);

    // Answers the question asked before a month's bills are made; it is queued first because the
    // click runs through to the result.
    presenter_->answers = {true};
    view_->findChild<QPushButton *>(u"makeMonthButton"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã lập 2 phiếu học phí tháng 05/2024."_s);
    QTableWidget *bills = table(u"billsTable"_s);
    ASSERT_EQ(bills->rowCount(), 2);
    EXPECT_EQ(column_texts(bills, STUDENT), (QStringList{u"Nguyễn Văn An"_s, u"Trần Bình"_s}));
    EXPECT_EQ(bills->item(0, STATE)->text(), u"Chưa thu"_s);
    // "Hủy" is offered while nothing has been paid on the bill; once money is collected the button
    // is gone, as checked further down.
    EXPECT_EQ(button_texts(bills, 0, ACTIONS), (QStringList{u"Thông báo"_s, u"Sửa"_s, u"Hủy"_s}));

    collect(u"HS00001"_s, u"500.000"_s);
    EXPECT_EQ(boxes().last(), u"Thành công|Đã thu 500.000 đ – phiếu thu PT000001."_s);
    EXPECT_EQ(bills->item(0, STATE)->text(), u"Thu một phần"_s);
    EXPECT_EQ(bills->item(0, LEFT)->text(), u"1.000.000 đ"_s);
    // This time the student is found by name and the amount typed without separators; 1000000 pays
    // the remaining 1.000.000 đ exactly.
    collect(u"Nguyễn Văn An"_s, u"1000000"_s);
    EXPECT_EQ(boxes().last(), u"Thành công|Đã thu 1.000.000 đ – phiếu thu PT000002."_s);
    EXPECT_EQ(bills->item(0, STATE)->text(), u"Đã thu"_s);
    EXPECT_EQ(button_texts(bills, 0, ACTIONS), (QStringList{u"Thông báo"_s, u"Sửa"_s}));

    // A typed amount that is no amount is refused in the dialog.
    collect(u"HS00002"_s, u"1.500.000,5"_s);
    EXPECT_EQ(boxes().last(), u"Lỗi|Số tiền không hợp lệ."_s);

    QTableWidget *receipts = table(u"receiptsTable"_s);
    // Two, not three: the refused amount for HS00002 left no receipt behind.
    ASSERT_EQ(receipts->rowCount(), 2);
    EXPECT_EQ(column_texts(receipts, NUMBER), (QStringList{u"PT000001"_s, u"PT000002"_s}));
    EXPECT_EQ(receipts->item(0, METHOD)->text(), u"Tiền mặt"_s);
    EXPECT_EQ(receipts->item(0, COLLECTOR)->text(), u"ke.toan"_s);
    dialogs_.on_next<VoidReceiptDialog>([](VoidReceiptDialog &dialog) {
        auto *reason = dialog.findChild<QPlainTextEdit *>(u"voidReasonEdit"_s);
        // Blanks and a line break count as no reason, so the first confirmation is refused.
        reason->setPlainText(u" \n "_s);
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
        // Refused: the dialog stays with what was typed.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(reason->toPlainText(), u" \n "_s);
        reason->setPlainText(u"Thu nhầm"_s);
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
    });
    button(receipts, 1, R_ACTIONS, u"Hủy"_s)->click();
    // The same dialog produced two boxes, the refusal and then the success, hence the look at the
    // last but one.
    EXPECT_EQ(boxes().at(boxes().size() - 2), u"Lỗi|Vui lòng nhập lý do hủy."_s);
    EXPECT_EQ(boxes().last(), u"Thành công|Đã hủy phiếu thu PT000002."_s);
    EXPECT_EQ(receipts->item(1, R_STATE)->text(), u"Đã hủy"_s);
    EXPECT_EQ(button_texts(receipts, 1, R_ACTIONS), QStringList{u"In phiếu thu"_s});
    // Voiding the second receipt gives its amount back to the debt: 1.500.000 - 500.000 leaves
    // 1.000.000 đ again. The voided receipt stays in the list and can still be printed.
    EXPECT_EQ(bills->item(0, LEFT)->text(), u"1.000.000 đ"_s);

    auto *tabs = view_->findChild<QTabWidget *>(u"tuitionTabs"_s);
    // Reset right before the switch, so the limit of 4 covers the commands of loading the debts
    // tab alone.
    store::CommandCounter::reset();
    tabs->setCurrentIndex(2);
    EXPECT_LE(store::CommandCounter::count(), 4u);
    QTableWidget *debts = table(u"debtsTable"_s);
    ASSERT_EQ(debts->rowCount(), 2);
    EXPECT_EQ(debts->item(0, 1)->text(), u"Nguyễn Văn An"_s);
    EXPECT_EQ(debts->item(0, 3)->text(), u"0901234567"_s);
    EXPECT_EQ(debts->item(0, 4)->text(), u"05/2024"_s);
    EXPECT_EQ(debts->item(0, 5)->text(), u"1.000.000 đ"_s);
    auto *totals = view_->findChild<QLabel *>(u"tuitionTotals"_s);
    EXPECT_TRUE(totals->isHidden());

    // A refresh reads the list in view only; the month's lists come back with their tab.
    for (const int tab : {2, 0}) {
        tabs->setCurrentIndex(tab);
        // Reset after the tab change, so that loading the tab is not charged to the refresh being
        // measured.
        store::CommandCounter::reset();
        view_->refresh();
        EXPECT_LE(store::CommandCounter::count(), 4u) << "tab " << tab;
    }
    tabs->setCurrentIndex(2);
    // Collected while the debts are in view: 1.500.000 - 300.000 = 1.200.000 đ must show there at
    // once, and on the bills when their tab is opened again.
    collect(u"HS00002"_s, u"300.000"_s);
    EXPECT_EQ(debts->item(1, 5)->text(), u"1.200.000 đ"_s);
    tabs->setCurrentIndex(0);
    EXPECT_FALSE(totals->isHidden());
    EXPECT_EQ(bills->item(1, LEFT)->text(), u"1.200.000 đ"_s);
}

TEST_F(TuitionViewTest, TheDebtsArePagedLikeTheBills)
{
    // The fixture already has students 1 and 2, so numbers 3 to PAGE_SIZE + 1 make one student
    // more than a page holds. The second page then has a single row.
    for (int number = 3; number <= TuitionView::PAGE_SIZE + 1; ++number) {
        const QString id =
            insert_student(center_, number, u"Học sinh %1"_s.arg(number, 3, 10, QChar(u'0')));
        insert_enrollment(center_, class_, id, QDate(2024, 1, 2));
    }
    // Bills are made through the service with a hand-built actor, before the view opens, so its
    // first refresh already finds them.
    TuitionService().make_month_bills(u"2024-05"_s, {},
                                      {u"x"_s, u"x"_s, UserRole::CENTER_ADMIN, center_});
    open_as(u"ACCOUNTANT"_s);
    view_->findChild<QTabWidget *>(u"tuitionTabs"_s)->setCurrentIndex(2);
    auto *pager = view_->findChild<Pager *>(u"debtsPager"_s);
    EXPECT_EQ(table(u"debtsTable"_s)->rowCount(), TuitionView::PAGE_SIZE);
    EXPECT_EQ(pager->page_count(), 2);
    // The total speaks for both pages, not for the rows on show.
    EXPECT_TRUE(view_->findChild<QLabel *>(u"debtsTotal"_s)
                    ->text()
                    .startsWith(u"%1 học sinh còn nợ, tổng "_s.arg(TuitionView::PAGE_SIZE + 1)));
    // Emits the pager's signal directly, which tests the view's reaction without a click on the
    // pager.
    Q_EMIT pager->page_requested(2);
    ASSERT_EQ(table(u"debtsTable"_s)->rowCount(), 1);
    EXPECT_EQ(pager->page(), 2);
    // A refresh keeps the page shown.
    view_->refresh();
    EXPECT_EQ(table(u"debtsTable"_s)->rowCount(), 1);
}

TEST_F(TuitionViewTest, ARefusedBillChangeKeepsTheDialogAndWhatWasTyped)
{
    TuitionService().make_month_bills(u"2024-05"_s, {},
                                      {u"x"_s, u"x"_s, UserRole::CENTER_ADMIN, center_});
    open_as(u"ACCOUNTANT"_s);
    bool stayed = false;
    dialogs_.on_next<BillDialog>([&](BillDialog &dialog) {
        auto *discount = dialog.findChild<QLineEdit *>(u"billDiscountEdit"_s);
        auto *reason = dialog.findChild<QLineEdit *>(u"discountReasonEdit"_s);
        // More than the bill's 1.500.000 đ, so the first confirmation must be refused.
        discount->setText(u"2.000.000"_s);
        reason->setText(u"Anh em ruột"_s);
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
        // Recorded inside the handler, while the dialog still exists, and checked once the click
        // that opened it has returned.
        stayed = dialog.isVisible() && reason->text() == u"Anh em ruột"_s;
        // A percentage of the bill as typed.
        discount->setText(u"10%"_s);
        dialog.findChild<DialogFooter *>()->confirm_button()->click();
    });
    // Read before the change, to work out the expected discount from the bill's own amount.
    const QString amount = table(u"billsTable"_s)->item(0, AMOUNT)->text();
    button(table(u"billsTable"_s), 0, ACTIONS, u"Sửa"_s)->click();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes().at(boxes().size() - 2), u"Lỗi|Giảm trừ phải từ 0 đến số tiền học phí."_s);
    EXPECT_EQ(boxes().last(), u"Thành công|Đã cập nhật phiếu học phí."_s);
    EXPECT_EQ(table(u"billsTable"_s)->item(0, DISCOUNT)->text(),
              money::format(*money::parse(amount.chopped(2)) / 10));
}

// The server stops answering after it wrote: the program and the dialog stay, the connection box
// shows over the dialog, and the payment collected again as typed is one receipt.
TEST_F(TuitionViewTest, ALostReplyKeepsTheDialogAndTheSamePaymentIsCollectedOnce)
{
    // Stands between the program and the test server and drops chosen replies. The process is
    // connected through it before the view opens, so the page's commands take this way.
    LostReplyProxy proxy(TestServer::get().host_port());
    proxy.connect_process(database_name_);
    open_as(u"ACCOUNTANT"_s);
    const QString lost = u"Lỗi kết nối|Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối "
                         u"Internet."_s;
    // A page's own write: the page stays, and made again the month counts its bills once.
    presenter_->answers = {true, true};
    proxy.lose_reply(u"insert"_s, u"tuition_bills"_s);
    view_->findChild<QPushButton *>(u"makeMonthButton"_s)->click();
    EXPECT_EQ(boxes().last(), lost);
    view_->findChild<QPushButton *>(u"makeMonthButton"_s)->click();
    EXPECT_EQ(boxes().last(), u"Thành công|Đã lập 2 phiếu học phí tháng 05/2024."_s);

    bool stayed = false;
    dialogs_.on_next<CollectDialog>([&](CollectDialog &dialog) {
        auto *search = dialog.findChild<QLineEdit *>(u"studentSearchEdit"_s);
        search->setText(u"HS00001"_s);
        QTest::keyClick(search, Qt::Key_Return);
        auto *amount = dialog.findChild<QLineEdit *>(u"amountEdit0"_s);
        amount->setText(u"500.000"_s);
        // Loses first the reply to the receipt's insert, then the reply to the bill's update. Both
        // times the connection box must show while the dialog keeps the typed amount; otherwise
        // the handler stops with stayed false.
        for (const QString &collection : {u"receipts"_s, u"tuition_bills"_s}) {
            proxy.lose_reply(collection == u"receipts"_s ? u"insert"_s : u"update"_s, collection);
            dialog.findChild<QPushButton *>(u"collectButton"_s)->click();
            stayed = boxes().last() == lost && dialog.isVisible() && amount->text() == u"500.000"_s;
            if (!stayed)
                return;
        }
        // Its confirmation unanswered and the receipt not readable: in doubt, still as typed.
        proxy.lose_reply(u"update"_s, u"receipts"_s);
        // Losing the reads as well as the update keeps the program from finding out how the
        // receipt stands, so it names the receipt in doubt instead of reporting success or a plain
        // connection error.
        proxy.lose_reply(u"find"_s, u"receipts"_s);
        proxy.lose_reply(u"find"_s, u"receipts"_s);
        dialog.findChild<QPushButton *>(u"collectButton"_s)->click();
        // Lets replies through again, so that the last click can finish the payment.
        proxy.clear();
        stayed = boxes().last() ==
                     u"Lỗi|Chưa xác nhận được phiếu thu PT000001. Vui lòng xem danh sách phiếu "
                     u"thu trước khi thu lại."_s &&
                 dialog.isVisible() && amount->text() == u"500.000"_s;
        dialog.findChild<QPushButton *>(u"collectButton"_s)->click();
    });
    view_->findChild<QPushButton *>(u"collectTuitionButton"_s)->click();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(boxes().last(), u"Thành công|Đã thu 500.000 đ – phiếu thu PT000001."_s);
    // Six losses were ordered: one for the bills, two in the loop and three for the confirmation.
    // At least five must have happened, or the test would have proved little.
    EXPECT_GE(proxy.lost(), 5);
    QTableWidget *receipts = table(u"receiptsTable"_s);
    // Four clicks on the collect button ended in one valid receipt, and the bill counts 500.000 đ
    // once.
    ASSERT_EQ(receipts->rowCount(), 1);
    EXPECT_EQ(receipts->item(0, R_STATE)->text(), u"Hợp lệ"_s);
    EXPECT_EQ(table(u"billsTable"_s)->item(0, PAID)->text(), u"500.000 đ"_s);
    // The proxy is a local and is gone before TearDown runs, so the view and the connection that
    // goes through it are closed here first.
    view_.reset();
    close_connection();
}

TEST_F(TuitionViewTest, StaffCollectButCannotVoid)
{
    TuitionService().make_month_bills(u"2024-05"_s, {},
                                      {u"x"_s, u"x"_s, UserRole::CENTER_ADMIN, center_});
    open_as(u"CENTER_ADMIN"_s);
    // Collected by a center administrator, who is offered "Hủy" on the receipt; the same row is
    // compared again for the staff user below.
    collect(u"HS00002"_s, u"100.000"_s);
    EXPECT_EQ(button_texts(table(u"receiptsTable"_s), 0, R_ACTIONS),
              (QStringList{u"In phiếu thu"_s, u"Hủy"_s}));

    const QString staff = add_user(u"nv"_s, u"STAFF"_s, center_);
    store::Document grant{{u"permissions"_s, store::Array{QString(u"tuition"_s)}}};
    // The permission is stored before the login, so the new session starts with it.
    UserRepository().update(staff, grant);
    auth_.emplace();
    ASSERT_TRUE(auth_->login(u"nv"_s, TEST_PASSWORD).ok);
    // A new view for the new login: the receipt's buttons must follow the user now signed in, not
    // the one who collected.
    view_.emplace(*auth_);
    view_->refresh();
    EXPECT_EQ(button_texts(table(u"receiptsTable"_s), 0, R_ACTIONS),
              QStringList{u"In phiếu thu"_s});
    EXPECT_EQ(table(u"billsTable"_s)->rowCount(), 2);
}

// A bill another tool stored with its amount as text is left out, and the page says so beside
// its figures, on the bills and on the debts.
TEST_F(TuitionViewTest, RecordsWithMoneyThatIsNoAmountAreLeftOutAndCounted)
{
    auto bills = get_database().collection(u"tuition_bills"_s);
    // Starts from a regular bill document and spoils just its amount. Writing it straight to the
    // collection goes around the service, which makes the bill look like one from another tool.
    store::Document bill = models::build_tuition_bill_doc(
        center_, id_text(StudentRepository().find_one({{u"code"_s, u"HS00001"_s}})->get(u"_id"_s)),
        class_, u"2024-05"_s, 0);
    bill.set(u"amount"_s, u"1.500.000"_s);
    bills.insert_one(bill);
    TuitionView &view = open_as(u"ACCOUNTANT"_s);
    const QString note = u"1 bản ghi có số tiền không hợp lệ đã được bỏ qua."_s;
    // The bill is the only one stored, so the table is empty and the note is the sign that
    // something was skipped.
    EXPECT_EQ(table(u"billsTable"_s)->rowCount(), 0);
    EXPECT_TRUE(view.findChild<QLabel *>(u"tuitionTotals"_s)->text().endsWith(note));
    view.findChild<QTabWidget *>(u"tuitionTabs"_s)->setCurrentIndex(2);
    EXPECT_TRUE(view.findChild<QLabel *>(u"debtsTotal"_s)->text().endsWith(note));
    // A bill that was left out must not make its student a debtor, so the count stays at 0 beside
    // the same note.
    EXPECT_TRUE(view.findChild<QLabel *>(u"debtsTotal"_s)->text().startsWith(u"0 học sinh"_s));
}

} // namespace
} // namespace vantora::testing
