/*
 * Tests the dialog in which an accountant enters the center's receiving account. The fields are
 * filled and saved through the widgets, then checked in a newly built dialog or through
 * BankAccountService. Without a stored account the dialog proposes one read from the center's bank
 * text, and a stored account takes precedence over that text. Dialogs are built directly, without
 * a script, since the save button can be clicked without opening them modally.
 */
#include "view_test.h"

#include "repositories/center_repository.h"
#include "services/bank_account_service.h"
#include "support/printers.h"
#include "views/tuition/bank_account_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// Signs in an accountant of one center; the dialogs and the service calls work with that actor.
class BankAccountDialogTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        center_ = add_center(u"Ánh Dương"_s, u"AD"_s);
        sign_in(u"ACCOUNTANT"_s, center_);
    }
    // Overwrites all three fields. The bank is chosen by its number; one that is not in the list
    // would give index -1 and leave no bank selected.
    static void fill(BankAccountDialog &dialog, const QString &bin, const QString &number,
                     const QString &name)
    {
        auto *bank = dialog.findChild<QComboBox *>(u"bankCombo"_s);
        bank->setCurrentIndex(bank->findData(bin));
        dialog.findChild<QLineEdit *>(u"accountNumberEdit"_s)->setText(number);
        dialog.findChild<QLineEdit *>(u"accountNameEdit"_s)->setText(name);
    }
    QString center_;
    // Finds the button by its text. Without a match it returns null, which the callers use
    // unchecked, so renaming the button breaks these tests with a crash.
    static QPushButton *save(BankAccountDialog &dialog)
    {
        for (auto *button : dialog.findChildren<QPushButton *>())
            if (button->text() == u"Lưu"_s)
                return button;
        return nullptr;
    }
};

TEST_F(BankAccountDialogTest, SavesAndShowsTheStoredAccountNextTime)
{
    {
        // The block ends this dialog's life before the next one is built, so what the second shows
        // must come from the store.
        BankAccountDialog dialog(auth().current_actor());
        EXPECT_EQ(dialog.findChild<QComboBox *>(u"bankCombo"_s)->currentText(),
                  u"— Chọn ngân hàng —"_s);
        // The number is typed in groups of four; the second dialog must show it as 101020203030,
        // without spaces.
        fill(dialog, u"970415"_s, u"1010 2020 3030"_s, u"TRUNG TAM ANH DUONG"_s);
        save(dialog)->click();
        // A successful save closes the dialog as accepted, even though it was never shown.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(box_texts(), QStringList{u"Thành công: Đã lưu tài khoản nhận tiền."_s});
    }
    BankAccountDialog again(auth().current_actor());
    EXPECT_EQ(again.findChild<QComboBox *>(u"bankCombo"_s)->currentText(),
              u"VietinBank (970415)"_s);
    EXPECT_EQ(again.findChild<QLineEdit *>(u"accountNumberEdit"_s)->text(), u"101020203030"_s);
    // Saved again from this reading: the revision it read is the one stored.
    fill(again, u"970415"_s, u"999"_s, u"TRUNG TAM ANH DUONG"_s);
    save(again)->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(BankAccountService().get_account(auth().current_actor())->account_number, u"999"_s);
}

// Goes through a proposal's life: shown with a hint, stored once it is saved, then no longer
// offered.
TEST_F(BankAccountDialogTest, AFirstAccountIsProposedFromTheCentersBankText)
{
    store::Document bank{{u"bank_info"_s, u"Ngân hàng BIDV – STK 2150 0000 1234 – Chủ TK: "
                                          u"TRUNG TAM ANH DUONG"_s}};
    // Must come before the dialog is built, because the proposal is already there when its fields
    // are read.
    CenterRepository().update(center_, bank);
    BankAccountDialog dialog(auth().current_actor());
    // BIDV in the text selects 970418, "2150 0000 1234" becomes 215000001234, and the words after
    // "Chủ TK:" become the holder.
    EXPECT_EQ(dialog.findChild<QComboBox *>(u"bankCombo"_s)->currentText(), u"BIDV (970418)"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"accountNumberEdit"_s)->text(), u"215000001234"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"accountNameEdit"_s)->text(),
              u"TRUNG TAM ANH DUONG"_s);
    // The hint exists only beside a proposal; the second dialog below has none.
    EXPECT_NE(dialog.findChild<QWidget *>(u"proposedAccountHint"_s), nullptr);
    // Nothing is stored until it is saved.
    EXPECT_FALSE(BankAccountService().get_account(auth().current_actor()));
    // Saved without touching a field: a proposal is complete enough to be accepted as it stands.
    save(dialog)->click();
    EXPECT_EQ(BankAccountService().get_account(auth().current_actor())->bin, u"970418"_s);
    // Once stored, the stored account is shown, not the proposal.
    store::Document other{{u"bank_info"_s, u"Vietcombank 0001112223"_s}};
    // A different bank text, so that a dialog still reading it would show 0001112223 instead of
    // the stored number.
    CenterRepository().update(center_, other);
    BankAccountDialog again(auth().current_actor());
    EXPECT_EQ(again.findChild<QLineEdit *>(u"accountNumberEdit"_s)->text(), u"215000001234"_s);
    EXPECT_EQ(again.findChild<QWidget *>(u"proposedAccountHint"_s), nullptr);
}

TEST_F(BankAccountDialogTest, ARefusalKeepsTheDialogOpen)
{
    BankAccountDialog dialog(auth().current_actor());
    // Needed for the check below: a dialog that was never shown is not visible, whatever the save
    // did.
    dialog.show();
    // The bank is a valid choice, so the refusal is about the letters in the account number.
    fill(dialog, u"970436"_s, u"12AB"_s, u"X"_s);
    save(dialog)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s});
    // The refused entry left no account behind.
    EXPECT_FALSE(BankAccountService().get_account(auth().current_actor()));
}

} // namespace
} // namespace vantora::testing
