/*
 * Drives the tuition view as a user would and checks the PDFs and print jobs that come out:
 * receipts, fee notices and the receiving account on them. The fixture makes the month's bills
 * before a view is opened, so a test starts from two unpaid bills of 1.500.000 đ. Answers are
 * queued on the presenter, the file chooser or a UI script, then a button is pressed and the
 * recorded boxes, chooser calls and printed files are compared. Changes behind the view go
 * straight to the services as the administrator, whatever role is signed in.
 */
#include "view_test.h"

#include "services/bank_account_service.h"
#include "services/tuition_service.h"
#include "support/pdf_tools.h"
#include "support/printers.h"
#include "support/study_records.h"
#include "support/ui_script.h"
#include "support/widget_lookup.h"
#include "utils/vietqr.h"
#include "views/tuition/bank_account_dialog.h"
#include "views/tuition/tuition_dialogs.h"
#include "views/tuition/tuition_view.h"

#include <QDir>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Zero-based index of the column whose cells hold the row's buttons; it must follow the column
// order of billsTable, or cell_button looks in the wrong cell.
enum BillColumn { B_ACTIONS = 8 };
enum ReceiptColumn { R_ACTIONS = 7 };

// Kept as text because the leading zeros belong to the number. The same constant is saved,
// searched for in the PDFs and put into the expected QR payload.
const QString ACCOUNT_NUMBER = u"0071000123456"_s;

// A center with one class of two students, their bills of March 2025 (the fixture's month) made.
class TuitionPrintTest : public ViewTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the center, because the administrator and the class
        // both refer to its id. Bills are made last, from the class and its students. A fatal
        // failure here keeps the test body from running.
        ViewTest::SetUp();
        center_ = add_center(u"Trung tâm Ánh Dương"_s, u"TTAD"_s);
        admin_id_ = add_user(u"quan.ly"_s, u"CENTER_ADMIN"_s, center_);
        insert_tuition_class(center_, QDate(2025, 1, 2));
        ASSERT_TRUE(TuitionService().make_month_bills(u"2025-03"_s, {}, admin()).ok);
    }
    void TearDown() override
    {
        // The view was built on auth(), so it is destroyed before the base class takes its own
        // state down.
        view_.reset();
        ViewTest::TearDown();
    }

    Actor admin() const { return {admin_id_, u"quan.ly"_s, UserRole::CENTER_ADMIN, center_}; }
    TuitionView &open_as(const QString &role, const QStringList &permissions = {})
    {
        // Sign-in precedes the view, which is built on that login. emplace destroys an earlier
        // view, so pointers to its widgets and the reference returned here end with the next call
        // or with TearDown.
        sign_in(role, center_, permissions);
        view_.emplace(auth());
        view_->refresh();
        return *view_;
    }
    QTableWidget *table(const QString &name) const
    {
        return view_->findChild<QTableWidget *>(name);
    }
    QPushButton *cell_button(const QString &table_name, int row, int column,
                             const QString &text) const
    {
        // A cell without a widget, or one without a button of that text, gives null instead of a
        // crash at this point.
        QWidget *cell = table(table_name)->cellWidget(row, column);
        return cell ? find_button(*cell, text) : nullptr;
    }
    // Collects the amount on the first open bill of the student found by the text; the offer to
    // print is answered from presenter_->choices.
    void collect(const QString &search, const QString &amount)
    {
        // The script is registered before the dialog is opened, since it has to act while the
        // dialog is up. A pending count of 0 afterwards proves that the dialog really appeared and
        // was handled.
        UiScript script;
        script.on<CollectDialog>([search, amount](CollectDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(u"studentSearchEdit"_s);
            edit->setText(search);
            // Return runs the search for the typed text; amountEdit0, the amount field of the
            // first bill found, is looked up only after that.
            QTest::keyClick(edit, Qt::Key_Return);
            dialog.findChild<QLineEdit *>(u"amountEdit0"_s)->setText(amount);
            dialog.findChild<QPushButton *>(u"collectButton"_s)->click();
        });
        view_->open_collect_dialog();
        ASSERT_EQ(script.pending(), 0);
    }
    // Saves through the button's "Lưu PDF" into the test's folder; the path proposed.
    QString save_pdf(const QPushButton *button, const QString &target)
    {
        chooser_->answers = {target};
        // Comparing the count before and after shows that this very menu choice opened the file
        // chooser once, however many calls were recorded earlier.
        const qsizetype before = chooser_->calls.size();
        choose_from_menu(button, u"Lưu PDF"_s);
        EXPECT_EQ(chooser_->calls.size(), before + 1);
        return chooser_->calls.isEmpty() ? QString() : chooser_->calls.last().dir;
    }
    QString reports(const QString &name) const
    {
        // Needs data_, which a test sets from configure_data_folder() first. Separators are
        // normalised here and at the callers, so that the comparison holds on Windows too.
        return QDir::fromNativeSeparators(data_) + u"/reports/"_s + name;
    }

    QString center_, admin_id_, data_;
    // Optional because the view can be built only after a sign-in and is replaced when another
    // user signs in.
    std::optional<TuitionView> view_;
};

TEST_F(TuitionPrintTest, AReceiptIsOfferedRightAfterItsCollectionAndPrintedFromTheTable)
{
    data_ = configure_data_folder();
    open_as(u"ACCOUNTANT"_s);
    const QString saved = files_dir_.filePath(u"phieu.pdf"_s);
    // Index into the offer's buttons: 0 is "In phiếu thu", 1 is "Lưu PDF", 2 is "Đóng". Choice 1
    // therefore leads to the file chooser, whose answer is queued next.
    presenter_->choices = {1};
    chooser_->answers = {saved};
    collect(u"HS00001"_s, u"500.000"_s);
    ASSERT_FALSE(presenter_->boxes.isEmpty());
    const RecordingPresenter::Box offer = presenter_->boxes.first();
    EXPECT_EQ(offer.title + u"|"_s + offer.text,
              u"Thành công|Đã thu 500.000 đ – phiếu thu PT000001."_s);
    EXPECT_EQ(offer.buttons, (QStringList{u"In phiếu thu"_s, u"Lưu PDF"_s, u"Đóng"_s}));
    ASSERT_EQ(chooser_->calls.size(), 1);
    EXPECT_EQ(QDir::fromNativeSeparators(chooser_->calls[0].dir), reports(u"PT000001.pdf"_s));
    // simplified() turns line breaks and runs of spaces from the PDF into single spaces, so a
    // phrase is found even where the page wraps it.
    QString text = pdf_text(saved).simplified();
    for (const QString &expected : {u"PHIẾU THU"_s, u"Số: PT000001"_s, u"Nguyễn Văn An (HS00001)"_s,
                                    u"Lý do nộp: Học phí lớp TA1 tháng 03/2025 500.000 đ"_s,
                                    u"Bằng chữ: Năm trăm nghìn đồng"_s, u"Người thu tiền"_s,
                                    u"Người dùng signed.in"_s, u"Trung tâm Ánh Dương"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    EXPECT_FALSE(text.contains(u"ĐÃ HỦY"_s));

    // Closing the offer sends nothing out.
    collect(u"HS00002"_s, u"1.500.000"_s);
    EXPECT_EQ(presenter_->boxes.last().text, u"Đã thu 1.500.000 đ – phiếu thu PT000002."_s);
    EXPECT_EQ(chooser_->calls.size(), 1);
    EXPECT_TRUE(printer_->printed.isEmpty());

    // Voided on another computer after the list was shown: printing reads it again.
    const auto month = TuitionService().get_month(u"2025-03"_s, {}, admin());
    ASSERT_TRUE(month.ok);
    // Voided through the service and without a refresh, so the table still holds the row as it
    // was. The stamp and the reason on the printed page can then come only from a fresh read.
    ASSERT_TRUE(
        TuitionService().void_receipt(month.value->receipts[0].id, u"Thu nhầm"_s, admin()).ok);
    QPushButton *print = cell_button(u"receiptsTable"_s, 0, R_ACTIONS, u"In phiếu thu"_s);
    choose_from_menu(print, u"In"_s);
    ASSERT_EQ(printer_->printed.size(), 1);
    text = pdf_text(printer_->printed[0]).simplified();
    EXPECT_TRUE(text.contains(u"PT000001"_s));
    EXPECT_TRUE(text.contains(u"ĐÃ HỦY"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Lý do hủy: Thu nhầm"_s)) << text.toStdString();

    // The month's receipts in one PDF, one page each, the voided one stamped.
    const QString all = files_dir_.filePath(u"thang.pdf"_s);
    EXPECT_EQ(QDir::fromNativeSeparators(
                  save_pdf(view_->findChild<QPushButton *>(u"printMonthReceiptsButton"_s), all)),
              reports(u"PhieuThu_03-2025.pdf"_s));
    // Two collections gave two receipts, and voiding one does not drop its page: page 1 is
    // PT000001 with the stamp, page 2 is PT000002 without it.
    ASSERT_EQ(pdf_page_count(all), 2);
    EXPECT_TRUE(pdf_text(all, 1).contains(u"ĐÃ HỦY"_s));
    const QString second = pdf_text(all, 2).simplified();
    EXPECT_TRUE(second.contains(u"PT000002"_s));
    EXPECT_TRUE(second.contains(u"Bằng chữ: Một triệu năm trăm nghìn đồng"_s));
    EXPECT_FALSE(second.contains(u"ĐÃ HỦY"_s));
}

TEST_F(TuitionPrintTest, NoticesOfAStudentAndOfTheMonthPayWhatIsLeftByQrCode)
{
    data_ = configure_data_folder();
    ASSERT_TRUE(
        BankAccountService()
            .save_account({u"970436"_s, ACCOUNT_NUMBER, u"TRUNG TAM ANH DUONG"_s}, 0, admin())
            .ok);
    open_as(u"ACCOUNTANT"_s);
    // Leaves An 1.500.000 - 500.000 = 1.000.000 đ to pay. The notice must show this remainder in
    // figures, in words and in the QR code, not the full fee.
    collect(u"HS00001"_s, u"500.000"_s);

    // From An's bill: the notice of what is left of his month.
    const QString one = files_dir_.filePath(u"an.pdf"_s);
    EXPECT_EQ(QDir::fromNativeSeparators(
                  save_pdf(cell_button(u"billsTable"_s, 0, B_ACTIONS, u"Thông báo"_s), one)),
              reports(u"TB_HS00001_03-2025.pdf"_s));
    ASSERT_EQ(pdf_page_count(one), 1);
    const QString text = pdf_text(one).simplified();
    for (const QString &expected :
         {u"THÔNG BÁO HỌC PHÍ"_s, u"Tháng 03/2025"_s, u"Nguyễn Văn An (HS00001)"_s,
          u"Phụ huynh 1"_s, u"Còn phải nộp 1.000.000 đ"_s, u"Bằng chữ: Một triệu đồng"_s,
          u"Hạn nộp: 10/03/2025"_s, u"Vietcombank"_s, ACCOUNT_NUMBER, u"HP HS00001 03 2025"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    const QString png = files_dir_.filePath(u"an.png"_s);
    // The page is rendered to an image and the code read back from it, which checks the QR as
    // drawn and not just the string behind it.
    ASSERT_FALSE(pdf_page_image(one, 1, 150, png).isNull());
    const QStringList codes = qr_codes(png);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_TRUE(vietqr::check_payload(codes[0]).ok);
    EXPECT_EQ(codes[0], *vietqr::build_payload(
                             {u"970436"_s, ACCOUNT_NUMBER, 1'000'000, u"HP HS00001 03 2025"_s})
                             .value);

    // The whole month: every student still owing, one page each.
    QPushButton *month = view_->findChild<QPushButton *>(u"printNoticesButton"_s);
    const QString all = files_dir_.filePath(u"thang.pdf"_s);
    EXPECT_EQ(QDir::fromNativeSeparators(save_pdf(month, all)), reports(u"TB_03-2025.pdf"_s));
    // An still owes 1.000.000 đ and Bình 1.500.000 đ, so both have a page.
    ASSERT_EQ(pdf_page_count(all), 2);
    EXPECT_TRUE(pdf_text(all, 1).contains(u"Nguyễn Văn An"_s));
    EXPECT_TRUE(pdf_text(all, 2).simplified().contains(u"Còn phải nộp 1.500.000 đ"_s));

    // Paid in full: An's page is left out, and once nobody owes the month says so.
    collect(u"HS00001"_s, u"1.000.000"_s);
    choose_from_menu(month, u"In"_s);
    ASSERT_EQ(printer_->printed.size(), 1);
    EXPECT_EQ(pdf_page_count(printer_->printed[0]), 1);
    EXPECT_TRUE(pdf_text(printer_->printed[0]).contains(u"Trần Bình"_s));
    collect(u"HS00002"_s, u"1.500.000"_s);
    choose_from_menu(month, u"In"_s);
    // Still 1, the job from the round before: with both bills paid nothing new reaches the printer
    // and an error box appears instead.
    EXPECT_EQ(printer_->printed.size(), 1);
    EXPECT_EQ(box_texts().last(), u"Lỗi: Không có học sinh nào còn nợ học phí tháng 03/2025."_s);
}

TEST_F(TuitionPrintTest, NoticesWithoutAReceivingAccountAskFirst)
{
    open_as(u"ACCOUNTANT"_s);
    QPushButton *month = view_->findChild<QPushButton *>(u"printNoticesButton"_s);
    // One answer for each of the next two attempts: the first declines and prints nothing, the
    // second accepts and prints the notices without an account.
    presenter_->answers = {false, true};
    choose_from_menu(month, u"In"_s);
    EXPECT_TRUE(printer_->printed.empty());
    EXPECT_EQ(presenter_->boxes.last().title, u"Chưa có tài khoản nhận tiền"_s);
    choose_from_menu(month, u"In"_s);
    ASSERT_EQ(printer_->printed.size(), 1);
    // With the account set nothing is asked.
    ASSERT_TRUE(
        BankAccountService()
            .save_account({u"970436"_s, ACCOUNT_NUMBER, u"TRUNG TAM ANH DUONG"_s}, 0, admin())
            .ok);
    const auto asked = presenter_->boxes.size();
    choose_from_menu(month, u"In"_s);
    EXPECT_EQ(printer_->printed.size(), 2u);
    EXPECT_EQ(presenter_->boxes.size(), asked);
}

TEST_F(TuitionPrintTest, OnlyAdministratorsAndAccountantsChangeTheReceivingAccount)
{
    ASSERT_TRUE(
        BankAccountService()
            .save_account({u"970436"_s, ACCOUNT_NUMBER, u"TRUNG TAM ANH DUONG"_s}, 0, admin())
            .ok);
    // The staff case holds the tuition permission and can print notices, yet must not see the
    // button that changes the account.
    const struct
    {
        QString username;
        QString role;
        QStringList permissions;
        bool changes;
    } cases[] = {
        {u"ql"_s, u"CENTER_ADMIN"_s, {}, true},
        {u"kt"_s, u"ACCOUNTANT"_s, {}, true},
        {u"nv"_s, u"STAFF"_s, {u"tuition"_s}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        add_user(c.username, c.role, center_, c.permissions);
        ASSERT_TRUE(auth().login(c.username, TEST_PASSWORD).ok);
        view_.emplace(auth());
        view_->refresh();
        auto *button = view_->findChild<QPushButton *>(u"bankAccountButton"_s);
        // isVisibleTo tells whether the button would show if the view did, so the view itself need
        // not be on screen.
        EXPECT_EQ(button->isVisibleTo(&*view_), c.changes);
        if (c.changes) {
            UiScript script;
            script.on<BankAccountDialog>([](BankAccountDialog &dialog) {
                EXPECT_EQ(dialog.findChild<QLineEdit *>(u"accountNumberEdit"_s)->text(),
                          ACCOUNT_NUMBER);
                // Leaves without saving, so the next case finds the same account number.
                dialog.reject();
            });
            button->click();
            EXPECT_EQ(script.pending(), 0);
        }
        // Everyone printing notices reads the account.
        const qsizetype printed = printer_->printed.size();
        // The print list grows from case to case, hence the comparison with the count taken just
        // before.
        choose_from_menu(cell_button(u"billsTable"_s, 1, B_ACTIONS, u"Thông báo"_s), u"In"_s);
        ASSERT_EQ(printer_->printed.size(), printed + 1);
        EXPECT_TRUE(pdf_text(printer_->printed.last()).contains(ACCOUNT_NUMBER));
    }
}

} // namespace
} // namespace vantora::testing
