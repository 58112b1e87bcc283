/*
 * Drives the bank account dialog through its widgets and checks the outcome in three places: the
 * dialog result, the recorded message boxes and what BankAccountService reads back. An accountant
 * of a new center is signed in first, because dialog and service both work for that current actor.
 * One test saves and reopens; the other is refused and must store nothing.
 */
#include "view_test.h"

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

class BankAccountDialogTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        sign_in(u"ACCOUNTANT"_s, add_center(u"Ánh Dương"_s, u"AD"_s));
    }
    static void fill(BankAccountDialog &dialog, const QString &bin, const QString &number,
                     const QString &name)
    {
        auto *bank = dialog.findChild<QComboBox *>(u"bankCombo"_s);
        // The bank is found by item data, not by label; an unknown code gives -1, which clears the
        // selection.
        bank->setCurrentIndex(bank->findData(bin));
        dialog.findChild<QLineEdit *>(u"accountNumberEdit"_s)->setText(number);
        dialog.findChild<QLineEdit *>(u"accountNameEdit"_s)->setText(name);
    }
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
        BankAccountDialog dialog(auth().current_actor());
        EXPECT_EQ(dialog.findChild<QComboBox *>(u"bankCombo"_s)->currentText(),
                  u"— Chọn ngân hàng —"_s);
        // The spaces are part of the test: 1010 2020 3030 reads back as 101020203030 below.
        fill(dialog, u"970415"_s, u"1010 2020 3030"_s, u"TRUNG TAM ANH DUONG"_s);
        save(dialog)->click();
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

TEST_F(BankAccountDialogTest, ARefusalKeepsTheDialogOpen)
{
    BankAccountDialog dialog(auth().current_actor());
    // A dialog that was never shown is not visible, so without this the check after the click
    // would fail whatever the save did.
    dialog.show();
    // 12AB breaks the digits-only half of the rule; at four characters it is well within the limit
    // of 19.
    fill(dialog, u"970436"_s, u"12AB"_s, u"X"_s);
    save(dialog)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s});
    EXPECT_FALSE(BankAccountService().get_account(auth().current_actor()));
}

} // namespace
} // namespace vantora::testing
