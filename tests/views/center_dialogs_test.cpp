/*
 * Fills the three center dialogs through their named input fields and checks what get_data() hands
 * back. No store or sign-in is involved: each dialog is built directly from plain values, and none
 * is run modally. The common rule is that texts come back without outer spaces while passwords
 * keep every character. The last test cancels each dialog in turn.
 */
#include "support/widget_lookup.h"
#include "views/centers/center_dialogs.h"
#include "views/centers/centers_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora::testing;

namespace vantora {
namespace {

TEST(EditCenterDialog, StartsFromTheRecordAndReturnsTrimmedTextsEvenAnEmptyName)
{
    EditCenterDialog dialog(
        {{u"name"_s, u"Trung tâm A"_s}, {u"code"_s, u"TTA"_s}, {u"phone"_s, u"0901234567"_s}});
    EXPECT_EQ(dialog.windowTitle(), u"Sửa thông tin trung tâm"_s);
    EXPECT_TRUE(label_texts(dialog).contains(u"TTA"_s));
    EXPECT_EQ(line_edit(dialog, u"nameEdit"_s)->text(), u"Trung tâm A"_s);
    // The record passed in has no address, and a missing key shows as an empty field.
    EXPECT_EQ(line_edit(dialog, u"addressEdit"_s)->text(), QString());
    EXPECT_EQ(line_edit(dialog, u"phoneEdit"_s)->text(), u"0901234567"_s);
    ASSERT_NE(find_button(dialog, u"Lưu thay đổi"_s), nullptr);

    line_edit(dialog, u"nameEdit"_s)->clear();
    line_edit(dialog, u"addressEdit"_s)->setText(u"  1 Lê Lợi "_s);
    line_edit(dialog, u"emailEdit"_s)->setText(u" a@b.vn "_s);
    // The whole document is compared, so it also pins down what is absent: the code is shown as a
    // label but is not among the returned values. The cleared name comes back as an empty text
    // instead of being dropped or refused by the dialog.
    const store::Document expected{{u"name"_s, u""_s},
                                   {u"address"_s, u"1 Lê Lợi"_s},
                                   {u"phone"_s, u"0901234567"_s},
                                   {u"email"_s, u"a@b.vn"_s}};
    EXPECT_EQ(dialog.get_data(), expected);
}

TEST(AddCenterAdminDialog, NamesTheCenterAndKeepsThePasswordAsTyped)
{
    AddCenterAdminDialog dialog(u"Trung tâm A"_s, u"TTA"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Thêm Admin trung tâm"_s);
    EXPECT_TRUE(label_texts(dialog).contains(
        u"Trung tâm: Trung tâm A (TTA)\nMỗi trung tâm chỉ có một tài khoản Admin."_s));
    line_edit(dialog, u"fullNameEdit"_s)->setText(u" Lê Bình "_s);
    line_edit(dialog, u"usernameEdit"_s)->setText(u" admin.a "_s);
    line_edit(dialog, u"passwordEdit"_s)->setText(u" pw "_s);
    line_edit(dialog, u"emailEdit"_s)->setText(u" b@a.vn "_s);
    EXPECT_EQ(line_edit(dialog, u"passwordEdit"_s)->echoMode(), QLineEdit::Password);

    const CenterAdminData data = dialog.get_data();
    EXPECT_EQ(data.full_name, u"Lê Bình"_s);
    EXPECT_EQ(data.username, u"admin.a"_s);
    // The spaces stay, since they may belong to the password; trimming here would store something
    // other than what was typed.
    EXPECT_EQ(data.password, u" pw "_s);
    EXPECT_EQ(data.email, u"b@a.vn"_s);
}

TEST(CreateCenterDialog, CollectsTheCenterAndItsAdministrator)
{
    CreateCenterDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Tạo trung tâm mới"_s);
    EXPECT_NE(dialog.findChild<QScrollArea *>(), nullptr);
    QPushButton *confirm = find_button(dialog, u"Tạo trung tâm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isDefault());

    const QStringList names = {
        u"nameEdit"_s,  u"codeEdit"_s,          u"addressEdit"_s,       u"phoneEdit"_s,
        u"emailEdit"_s, u"adminFullNameEdit"_s, u"adminUsernameEdit"_s, u"adminPasswordEdit"_s};
    // Each field gets its own object name between spaces, so two fields swapped in get_data()
    // would show up as the wrong name. For example " codeEdit " must come back as "codeEdit" in
    // data.code.
    for (const QString &name : names)
        line_edit(dialog, name)->setText(u" %1 "_s.arg(name));
    const NewCenterData data = dialog.get_data();
    EXPECT_EQ(data.name, u"nameEdit"_s);
    EXPECT_EQ(data.code, u"codeEdit"_s);
    EXPECT_EQ(data.address, u"addressEdit"_s);
    EXPECT_EQ(data.phone, u"phoneEdit"_s);
    EXPECT_EQ(data.email, u"emailEdit"_s);
    EXPECT_EQ(data.admin_full_name, u"adminFullNameEdit"_s);
    EXPECT_EQ(data.admin_username, u"adminUsernameEdit"_s);
    EXPECT_EQ(data.admin_password, u" adminPasswordEdit "_s);
    EXPECT_EQ(line_edit(dialog, u"adminPasswordEdit"_s)->echoMode(), QLineEdit::Password);
}

TEST(CenterDialogs, CancelRejects)
{
    EditCenterDialog edit({});
    AddCenterAdminDialog add(u"A"_s, u"A"_s);
    CreateCenterDialog create;
    // The casts give the braced list a single element type; three different dialog pointers would
    // not let the loop deduce one.
    for (QDialog *dialog : {static_cast<QDialog *>(&edit), static_cast<QDialog *>(&add),
                            static_cast<QDialog *>(&create)}) {
        // Rejected is also the result of a dialog nobody has answered. Showing it first makes the
        // visibility check prove that the button really closed it.
        dialog->show();
        find_button(*dialog, u"Hủy"_s)->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
    }
}

} // namespace
} // namespace vantora
