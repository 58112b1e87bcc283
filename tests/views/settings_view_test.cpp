/*
 * Checks the settings page: showing, browsing for and saving the data folder, and listing the
 * recent activity. A browsed folder lives only in the edit until the save button hands it on, so
 * the tests compare the edit's text with what FileManager holds. Choosers and message boxes are
 * replaced by the fixture's chooser_ and presenter_, which record each call. The last part tests
 * the formatting of one activity line on its own, with records given as parameters.
 */
#include "views/settings/settings_view.h"

#include "config/settings.h"
#include "services/audit_service.h"
#include "support/printers.h"
#include "utils/file_manager.h"
#include "view_test.h"

#include <QDateTime>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

class SettingsViewTest : public testing::ViewTest
{
protected:
    QLineEdit *edit(SettingsView &view, const QString &name)
    {
        return view.findChild<QLineEdit *>(name);
    }
    void click(SettingsView &view, const QString &name)
    {
        view.findChild<QPushButton *>(name)->click();
    }
};

TEST_F(SettingsViewTest, ShowsTheFolderInUseAndTheApplication)
{
    // Set up before the view is refreshed, so the page has a folder in use to show.
    const QString folder = configure_data_folder();
    sign_in(u"CENTER_ADMIN"_s, add_center(u"A"_s, u"TTA"_s));
    SettingsView view(auth());
    view.refresh();

    EXPECT_EQ(edit(view, u"folderEdit"_s)->text(), folder);
    // The user changes the folder only through the browse button, never by typing.
    EXPECT_TRUE(edit(view, u"folderEdit"_s)->isReadOnly());
    EXPECT_EQ(edit(view, u"appNameEdit"_s)->text(), u"Vantora"_s);
    EXPECT_EQ(edit(view, u"versionEdit"_s)->text(), u"1.0.0"_s);
    // A center's administrator also sees the backups, the messages to families and the recent
    // activity.
    EXPECT_NE(view.findChild<QLabel *>(u"activityLabel"_s), nullptr);
    EXPECT_NE(view.findChild<QGroupBox *>(u"messageSettingsGroup"_s), nullptr);
    EXPECT_EQ(view.findChildren<QGroupBox *>().size(), 5);
}

TEST_F(SettingsViewTest, ABrowsedFolderIsOnlyShownUntilTheNextVisit)
{
    const QString folder = configure_data_folder();
    sign_in(u"SUPER_ADMIN"_s);
    SettingsView view(auth());
    view.refresh();

    // One answer for two clicks: the first click receives it, the second finds none left and
    // counts as cancelled.
    chooser_->answers.push_back(u"/tmp/khac"_s);
    click(view, u"browseButton"_s);
    EXPECT_EQ(chooser_->calls.first().caption, u"Chọn thư mục dữ liệu"_s);
    // The chooser opens at the folder in use.
    EXPECT_EQ(chooser_->calls.first().dir, folder);
    EXPECT_EQ(edit(view, u"folderEdit"_s)->text(), u"/tmp/khac"_s);

    click(view, u"browseButton"_s); // cancelled
    EXPECT_EQ(edit(view, u"folderEdit"_s)->text(), u"/tmp/khac"_s);

    // A refresh reads the folder in use again and so drops a choice that was not saved.
    view.refresh();
    EXPECT_EQ(edit(view, u"folderEdit"_s)->text(), folder);
    // Browsing must not have touched the real setting.
    EXPECT_EQ(*FileManager::instance().data_root(), folder);
}

TEST_F(SettingsViewTest, ABlankFolderIsRefused)
{
    sign_in(u"SUPER_ADMIN"_s);
    SettingsView view(auth());
    view.refresh();
    // Read-only stops typing, not setText(), so the test can put in a text that a user could not.
    // Three spaces show that a text of blanks counts as no folder.
    edit(view, u"folderEdit"_s)->setText(u"   "_s);

    click(view, u"saveFolderButton"_s);

    ASSERT_EQ(presenter_->boxes.size(), 1);
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(box_texts(), QStringList{u"Lỗi: Vui lòng chọn thư mục dữ liệu."_s});
    // The refused save must leave the application without a data folder, as it was before.
    EXPECT_FALSE(FileManager::instance().is_configured());
}

TEST_F(SettingsViewTest, SavingANewFolderCreatesItsTwelveSubfolders)
{
    sign_in(u"SUPER_ADMIN"_s);
    SettingsView view(auth());
    view.refresh();
    // With no folder set up, the edit holds this notice where the path would be.
    EXPECT_EQ(edit(view, u"folderEdit"_s)->text(), u"Chưa cấu hình"_s);
    // The parent folder doesn't exist either, so saving has to create the whole path. The accents
    // and the space in it must survive as well.
    const QString folder = QDir(files_dir_.path()).filePath(u"mới/dữ liệu"_s);
    chooser_->answers.push_back(folder);
    click(view, u"browseButton"_s);

    click(view, u"saveFolderButton"_s);

    EXPECT_EQ(box_texts(), QStringList{u"Thành công: Đã thiết lập thư mục dữ liệu: "_s + folder});
    // A sorted copy, because entryList() returns the names sorted. Comparing whole lists also
    // rules out any additional folder.
    QStringList subfolders = DATA_SUBDIRS;
    subfolders.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), subfolders);
    EXPECT_TRUE(FileManager::instance().is_configured());
    const auto logs = AuditService().get_logs();
    ASSERT_FALSE(logs.empty());
    // The log gives the newest record first, so the front one is the save just made.
    EXPECT_EQ(logs.front().get(u"action"_s).as_text(), u"Thiết lập thư mục dữ liệu: "_s + folder);
}

TEST_F(SettingsViewTest, AFolderThatCannotBeCreatedIsAnError)
{
    sign_in(u"SUPER_ADMIN"_s);
    // An ordinary file. No folder can be created beneath it, which makes the save fail on any
    // system.
    const QString blocker = write_file(u"blocker.txt"_s);
    SettingsView view(auth());
    view.refresh();
    chooser_->answers.push_back(blocker + u"/data"_s);
    click(view, u"browseButton"_s);

    click(view, u"saveFolderButton"_s);

    ASSERT_EQ(presenter_->boxes.size(), 1);
    EXPECT_EQ(presenter_->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(presenter_->boxes[0].title, u"Lỗi"_s);
    EXPECT_FALSE(FileManager::instance().is_configured());
}

TEST_F(SettingsViewTest, HoldersOfTheAuditKeySeeTheRecentActivity)
{
    const QString center = add_center(u"A"_s, u"TTA"_s);
    sign_in(u"CENTER_ADMIN"_s, center);
    SettingsView view(auth());
    auto *activity = view.findChild<QLabel *>(u"activityLabel"_s);
    ASSERT_NE(activity, nullptr);
    // The text before the first refresh; building the view alone loads no activity.
    EXPECT_EQ(activity->text(), u"Đang tải..."_s);

    // One record for this center and one for another, both written before the refresh that loads
    // them.
    AuditService().log({}, u"Cô Lan"_s, u"Upload file a.pdf"_s, u"files"_s, {}, center);
    AuditService().log({}, u"Khác"_s, u"Đăng nhập"_s, u"auth"_s, {}, add_center(u"B"_s, u"B"_s));
    view.refresh();

    const QStringList lines = activity->text().split(u'\n');
    // Two, because signing in was logged too. The newer record, that of Cô Lan, comes first.
    ASSERT_EQ(lines.size(), 2);
    // The fixture's clock starts at 05/03/2025 14:07 UTC; the other center's record is left out.
    EXPECT_EQ(lines,
              (QStringList{u"Cô Lan | 05/03/2025 14:07 | Upload file a.pdf [files]"_s,
                           u"Người dùng signed.in | 05/03/2025 14:07 | Đăng nhập [auth]"_s}));
}

// One record and the line it must give, held as UTF-8 bytes and converted in the test.
struct LogCase
{
    store::Document record;
    const char *line;
};

class FormatLogTest : public ::testing::TestWithParam<LogCase>
{
};

TEST_P(FormatLogTest, JoinsNameTimeActionAndModule)
{
    // Static, so no view and no signed-in user are needed.
    EXPECT_EQ(SettingsView::_format_log(GetParam().record), QString::fromUtf8(GetParam().line));
}

// The 59 seconds show that the time is cut to the minute and not rounded: the line says 14:07, not
// 14:08.
const store::DateTime MARCH_5 =
    store::DateTime::from_qdatetime(QDateTime(QDate(2025, 3, 5), QTime(14, 7, 59), Qt::UTC));

// The first record is complete. The second has no name, which gives "?", and no module, which
// leaves the brackets empty. In the third the time is a text and is shown as it stands, and the
// missing action leaves nothing between its separators.
INSTANTIATE_TEST_SUITE_P(Records, FormatLogTest,
                         ::testing::Values(LogCase{{{u"user_name"_s, u"Cô Lan"_s},
                                                    {u"action"_s, u"Đăng nhập"_s},
                                                    {u"module"_s, u"auth"_s},
                                                    {u"created_at"_s, MARCH_5}},
                                                   "Cô Lan | 05/03/2025 14:07 | Đăng nhập [auth]"},
                                           LogCase{{{u"action"_s, u"Xóa file a.pdf"_s},
                                                    {u"created_at"_s, MARCH_5}},
                                                   "? | 05/03/2025 14:07 | Xóa file a.pdf []"},
                                           LogCase{{{u"user_name"_s, u""_s},
                                                    {u"created_at"_s, u"hôm qua"_s},
                                                    {u"module"_s, u"files"_s}},
                                                   " | hôm qua |  [files]"}));

} // namespace
} // namespace vantora
