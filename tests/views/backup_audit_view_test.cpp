/*
 * Tests two administration screens. The settings page makes a backup, offers a restore by role and
 * switches automatic backups; the audit page lists, filters and pages the trail. Backups need
 * configure_data_folder() first, since the archives are looked for beneath that folder. Signing in
 * writes an audit record of its own, so the expected totals are one higher than the records a test
 * logs.
 */
#include "services/audit_service.h"
#include "services/backup_service.h"
#include "services/settings_service.h"
#include "view_test.h"
#include "views/audit/audit_view.h"
#include "views/settings/settings_view.h"
#include "widgets/pager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

// Adds nothing to ViewTest; it gives the backup tests a suite name of their own.
class BackupGroupTest : public testing::ViewTest
{
};

TEST_F(BackupGroupTest, ACenterAdministratorBacksUpItsCenterAndCannotRestore)
{
    const QString folder = configure_data_folder();
    sign_in(u"CENTER_ADMIN"_s, add_center(u"A"_s, u"TTA"_s));
    SettingsView view(auth());
    view.refresh();
    auto *last = view.findChild<QLabel *>(u"lastBackupLabel"_s);
    EXPECT_EQ(last->text(), u"Chưa có bản sao lưu nào."_s);
    // For this role the button is not created at all, rather than shown disabled.
    EXPECT_EQ(view.findChild<QPushButton *>(u"restoreButton"_s), nullptr);
    // Automatic backups are on before anyone has chosen.
    EXPECT_TRUE(view.findChild<QCheckBox *>(u"automaticBackupCheck"_s)->isChecked());

    view.findChild<QPushButton *>(u"backUpButton"_s)->click();

    // The middle of the file name varies, so it is matched by a wildcard after the center's code,
    // TTA.
    const QStringList made = QDir(folder + u"/backups"_s).entryList({u"SaoLuu_TTA_*.zip"_s});
    ASSERT_EQ(made.size(), 1);
    ASSERT_EQ(box_texts().size(), 1);
    EXPECT_TRUE(box_texts().front().startsWith(u"Thành công: Đã sao lưu "_s));
    // The label follows the click without another refresh() and ends with the archive's file name
    // in brackets.
    EXPECT_TRUE(last->text().endsWith(u"(%1)"_s.arg(made.front())));
}

// Makes an archive as a center administrator, then tries to restore it as the system administrator
// while that center's records still exist.
TEST_F(BackupGroupTest, TheSystemAdministratorRestoresAChosenArchive)
{
    const QString folder = configure_data_folder();
    const QString center = add_center(u"A"_s, u"TTA"_s);
    const QString admin = add_user(u"admina"_s, u"CENTER_ADMIN"_s, center);
    // Put together by hand, because the backup needs an actor of that center, not a signed-in
    // user.
    const Actor center_admin{admin, u"A"_s, UserRole::CENTER_ADMIN, center};
    const auto made = BackupService(center_admin).back_up();
    ASSERT_TRUE(made.ok);
    sign_in(u"SUPER_ADMIN"_s);
    SettingsView view(auth());
    view.refresh();
    auto *automatic = view.findChild<QCheckBox *>(u"automaticBackupCheck"_s);
    // One click switches it off, and the setting is stored at once without a save button.
    automatic->click();
    EXPECT_FALSE(SettingsService().get_setting(BackupService::AUTOMATIC_SETTING).truthy());

    // The center's own records are there: the restore is refused, and nothing is written.
    chooser_->answers.push_back(*made.value);
    // Yes to the confirmation, so the refusal that follows comes from the restore itself.
    presenter_->answers.push_back(true);
    view.findChild<QPushButton *>(u"restoreButton"_s)->click();
    ASSERT_EQ(box_texts().size(), 2); // the confirmation and the refusal
    EXPECT_TRUE(box_texts().back().startsWith(u"Lỗi: Không khôi phục: "_s))
        << box_texts().back().toStdString();
}

class AuditViewTest : public testing::ViewTest
{
protected:
    QTableWidget *table(AuditView &view) { return view.findChild<QTableWidget *>(u"auditTable"_s); }
    // The texts of the action column from top to bottom, which is also the order in which the
    // records are shown.
    QStringList actions(AuditView &view)
    {
        QStringList found;
        for (int row = 0; row < table(view)->rowCount(); ++row)
            found << table(view)->item(row, 2)->text();
        return found;
    }
};

// Checks that the trail stops at the center's border and that typed filters are taken literally,
// ignoring accents and case.
TEST_F(AuditViewTest, ACenterAdministratorReadsItsCentersTrailFiltered)
{
    const QString own = add_center(u"A"_s, u"TTA"_s);
    const QString other = add_center(u"B"_s, u"TTB"_s);
    sign_in(u"CENTER_ADMIN"_s, own); // its login is the first record
    AuditService audit;
    // The brackets, dot and star in this text are there for the filter cases below.
    audit.log({}, u"Cô Lan"_s, u"Thêm học sinh Nguyễn An (a.*)"_s, u"students"_s, {}, own);
    audit.log({}, u"Thầy Bình"_s, u"Thêm lớp TOAN1"_s, u"classes"_s, {}, own);
    audit.log({}, u"Khác"_s, u"Thêm học sinh Trần Bảo"_s, u"students"_s, {}, other);

    AuditView view(auth());
    view.refresh();
    // The login and the two records of this center; the one of the other center is not counted.
    EXPECT_EQ(view.findChild<QLabel *>(u"auditTotalLabel"_s)->text(), u"3 bản ghi"_s);
    EXPECT_FALSE(actions(view).contains(u"Thêm học sinh Trần Bảo"_s));

    auto *module = view.findChild<QComboBox *>(u"auditModuleFilter"_s);
    module->setCurrentIndex(module->findData(u"students"_s));
    EXPECT_EQ(actions(view), QStringList{u"Thêm học sinh Nguyễn An (a.*)"_s});
    // Back to the unfiltered entry. With "students" still chosen, the case for "binh" would miss
    // its record, which belongs to classes.
    module->setCurrentIndex(0);

    struct Typed
    {
        const char *field;
        const char *text;
        QStringList found;
    };
    // "(a.*)" must be found as written, and the unclosed "[x" must simply find nothing. "nguyen"
    // finds Nguyễn and "binh" finds Thầy Bình.
    const std::vector<Typed> cases = {
        {"auditTextEdit", "(a.*)", {u"Thêm học sinh Nguyễn An (a.*)"_s}},
        {"auditTextEdit", "An.*TOAN", {}},
        {"auditTextEdit", "[x", {}},
        {"auditTextEdit", "nguyen", {u"Thêm học sinh Nguyễn An (a.*)"_s}},
        {"auditUserEdit", "binh", {u"Thêm lớp TOAN1"_s}},
    };
    for (const Typed &typed : cases) {
        SCOPED_TRACE(typed.text);
        auto *edit = view.findChild<QLineEdit *>(QString::fromLatin1(typed.field));
        edit->setText(QString::fromUtf8(typed.text));
        // The text is applied by Enter.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(actions(view), typed.found);
        // Otherwise "nguyen" would still be in the text field when "binh" is tried in the user
        // field, and no record fits both.
        edit->clear();
    }
}

TEST_F(AuditViewTest, TheTrailIsPagedByAHundredNewestFirst)
{
    sign_in(u"SUPER_ADMIN"_s);
    AuditService audit;
    // Numbered with three digits, from "Việc 001" to "Việc 150". With the login that makes 151
    // records.
    for (int i = 1; i <= 150; ++i)
        audit.log({}, u"A"_s, u"Việc %1"_s.arg(i, 3, 10, QLatin1Char('0')), u"users"_s);
    AuditView view(auth());
    view.refresh();
    EXPECT_EQ(view.findChild<QLabel *>(u"auditTotalLabel"_s)->text(), u"151 bản ghi"_s);
    ASSERT_EQ(table(view)->rowCount(), 100);
    EXPECT_EQ(table(view)->item(0, 2)->text(), u"Việc 150"_s);
    auto *pager = view.findChild<Pager *>();
    EXPECT_EQ(pager->page_count(), 2);
    // Sends the pager's own signal to ask for page 2, without looking for a button.
    Q_EMIT pager->page_requested(2);
    ASSERT_EQ(table(view)->rowCount(), 51);
    // Page 2 holds the remaining 51. Its last row is the oldest record, the login made before the
    // loop.
    EXPECT_EQ(table(view)->item(50, 2)->text(), u"Đăng nhập"_s);
}

} // namespace
} // namespace vantora
