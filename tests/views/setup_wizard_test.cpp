/*
 * Drives the setup wizard with simulated clicks and keys, then checks what the user reads, what
 * the configuration stores and how many audit entries appear. The fixture points the profile
 * folders into a temporary directory before it builds the wizard, so the real folder and shortcut
 * work lands there. Tests walk the steps from WELCOME through DATA_FOLDER and SHORTCUTS to FINISH,
 * while a data folder that cannot be made jumps straight to FINISH. The folder step saves the data
 * folder, and setup counts as completed only after the install click on SHORTCUTS. The profile
 * folders and the shortcut writer are replaced through free functions, so TearDown has to put them
 * back.
 */
#include "views/setup/setup_wizard.h"

#include "config/settings.h"
#include "repositories/audit_log_repository.h"
#include "support/database_test.h"
#include "support/recording_presenter.h"
#include "support/scripted_chooser.h"
#include "support/widget_lookup.h"
#include "utils/app_config.h"
#include "utils/file_manager.h"
#include "utils/profile_folders.h"
#include "utils/shortcut_writer.h"
#include "utils/windows_install.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vantora;
using namespace vantora::testing;

namespace {

// Stands in for PowerShell, which cannot run here: every shortcut fails, after letting the test
// look at the wizard while the blocking work runs.
class FailingShortcutWriter : public ShortcutWriter
{
public:
    explicit FailingShortcutWriter(std::function<void()> during)
        : during_(std::move(during))
    {}
    // Both shortcuts share one path, which is enough because no file is ever written here.
    QString desktop_shortcut_path() const override { return u"/nonexistent/Vantora.lnk"_s; }
    QString start_menu_shortcut_path() const override { return desktop_shortcut_path(); }
    Result create_shortcut(const QString &, const QString &, const QString &) override
    {
        // Runs before the failure is returned, so the callback sees the wizard while it still
        // waits for this call.
        during_();
        return Result::failure(u"Không thể tạo shortcut."_s);
    }

private:
    // Called without a check, and calling an empty std::function throws, so a test has to pass a
    // real callback.
    std::function<void()> during_;
};

class SetupWizardTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        FileManager::reset_for_tests();
        const QDir profile(profile_.path());
        // These must be set before the wizard is built: its folder field already holds a path
        // under Documents when the constructor returns.
        set_profile_folders_for_tests(ProfileFolders{profile.filePath(u"Desktop"_s),
                                                     profile.filePath(u"Documents"_s),
                                                     profile.filePath(u"Programs/Vantora"_s)});
        wizard_ = std::make_unique<SetupWizard>();
    }
    void TearDown() override
    {
        // The wizard goes first, while the folders and the writer it worked with are still in
        // place. The writer is dropped here as well because its callback refers to local variables
        // of a test body that has already ended.
        wizard_.reset();
        set_shortcut_writer(nullptr);
        set_profile_folders_for_tests(std::nullopt);
        FileManager::reset_for_tests();
        DatabaseTest::TearDown();
    }

    // Looked up by object name on each call; findChild gives null when no child of that type has
    // the name, so renaming a widget breaks these helpers.
    QPushButton *back() { return wizard_->findChild<QPushButton *>(u"backButton"_s); }
    QPushButton *next() { return wizard_->findChild<QPushButton *>(u"nextButton"_s); }
    QLineEdit *folder() { return wizard_->findChild<QLineEdit *>(u"folderInput"_s); }
    // Sends real press and release events, which a disabled button ignores, so a locked button
    // cannot be passed by accident. The wizard does not have to be shown for this.
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Expects the step, Back's state and Next's text.
    void expect_step(int step, bool back_enabled, const QString &next_text)
    {
        EXPECT_EQ(wizard_->current_step(), step);
        EXPECT_EQ(back()->isEnabled(), back_enabled) << "step " << step;
        EXPECT_TRUE(next()->isEnabled()) << "step " << step;
        EXPECT_EQ(next()->text(), next_text) << "step " << step;
    }

    // Has to start on WELCOME: the first click opens the folder step, the second saves the folder
    // and moves on. A failed ASSERT leaves only this helper, not the test that called it.
    void go_to_shortcuts(const QString &folder_text)
    {
        click(next());
        folder()->setText(folder_text);
        click(next());
        ASSERT_EQ(wizard_->current_step(), SetupWizard::SHORTCUTS);
    }

    // Only a path: nothing in the fixture creates the folder, so finding it later proves that the
    // wizard made it.
    QString data_folder() const { return QDir(profile_.path()).filePath(u"data"_s); }

    // Counts the entries of the settings module, which grow by one for each saved data folder.
    std::int64_t audit_count() const
    {
        return AuditLogRepository().count({{u"module"_s, u"settings"_s}});
    }

    // Each test gets a new fixture and so a new directory, which is deleted with its contents when
    // the fixture is destroyed.
    QTemporaryDir profile_;
    // Records message boxes instead of showing them, which also lets a test prove that none
    // appeared.
    ScopedPresenter boxes_;
    // A pointer, so that SetUp can build the wizard after the folders are set and TearDown can
    // destroy it before they are cleared.
    std::unique_ptr<SetupWizard> wizard_;
};

TEST_F(SetupWizardTest, StartsWithTheDefaultFolderInDocuments)
{
    EXPECT_EQ(wizard_->windowTitle(), u"Vantora – Quản lý cơ sở dạy học – Cài đặt"_s);
    EXPECT_EQ(folder()->text(),
              QDir::toNativeSeparators(QDir(profile_.path()).filePath(u"Documents/VantoraData"_s)));
    EXPECT_TRUE(wizard_->findChild<QCheckBox *>(u"desktopCheck"_s)->isChecked());
    EXPECT_TRUE(wizard_->findChild<QCheckBox *>(u"startMenuCheck"_s)->isChecked());
}

// Shortcuts are "lối tắt" ("phím tắt" are keys), and the menu is the one of the system the
// program runs on: this one is no Windows.
TEST_F(SetupWizardTest, ItSpeaksOfTheMenuOfTheSystemItRunsOn)
{
    QStringList texts = label_texts(*wizard_);
    // The check box captions are added to the label texts so that the search for unwanted words
    // covers them too.
    for (const QCheckBox *check : wizard_->findChildren<QCheckBox *>())
        texts << check->text();
    const QString all = texts.join(u'\n');
    EXPECT_TRUE(all.contains(u"3. Lối tắt"_s));
    EXPECT_TRUE(all.contains(u"Sau khi cài đặt, bạn có thể mở Vantora từ Desktop hoặc tìm trong "
                             u"menu ứng dụng của hệ thống."_s));
    EXPECT_EQ(wizard_->findChild<QCheckBox *>(u"startMenuCheck"_s)->text(),
              u"Thêm vào menu ứng dụng (tìm kiếm được trong menu)"_s);
    // The search ignores case and word boundaries, so even a longer word that contains "start"
    // would fail here.
    for (const QString &foreign : {u"Windows"_s, u"Start"_s, u"shortcut"_s, u"Phím tắt"_s})
        EXPECT_FALSE(all.contains(foreign, Qt::CaseInsensitive)) << foreign.toStdString();
}

TEST_F(SetupWizardTest, StepsMoveForwardAndBack)
{
    expect_step(SetupWizard::WELCOME, false, u"Tiếp tục"_s);
    click(next());
    expect_step(SetupWizard::DATA_FOLDER, true, u"Tiếp tục"_s);
    click(back());
    expect_step(SetupWizard::WELCOME, false, u"Tiếp tục"_s);

    // The Back click above returned to WELCOME, where this helper has to begin. The spaces around
    // the path check that it is trimmed before it is stored.
    go_to_shortcuts(u"  "_s + data_folder() + u"  "_s);
    expect_step(SetupWizard::SHORTCUTS, true, u"Cài đặt"_s);
    EXPECT_EQ(AppConfig::get_data_folder(), data_folder()) << "used trimmed";
    for (const QString &sub : DATA_SUBDIRS)
        EXPECT_TRUE(QDir(data_folder()).exists(sub)) << sub.toStdString();

    // Going back does not undo the folder; saving it again records it again.
    click(back());
    expect_step(SetupWizard::DATA_FOLDER, true, u"Tiếp tục"_s);
    click(next());
    expect_step(SetupWizard::SHORTCUTS, true, u"Cài đặt"_s);
    // Two saves give two entries, although the folder was the same both times. Setup stays
    // incomplete because the install button was not pressed.
    EXPECT_EQ(audit_count(), 2);
    EXPECT_FALSE(AppConfig::is_setup_completed());
}

TEST_F(SetupWizardTest, AnEmptyFolderDoesNothing)
{
    click(next());
    // Blanks alone count as empty: the wizard stays on the step without a message, and neither the
    // configuration nor the audit log is touched.
    folder()->setText(u"   "_s);
    click(next());
    expect_step(SetupWizard::DATA_FOLDER, true, u"Tiếp tục"_s);
    EXPECT_TRUE(boxes_->boxes.isEmpty());
    EXPECT_TRUE(AppConfig::load().isEmpty());
    EXPECT_EQ(audit_count(), 0);
}

TEST_F(SetupWizardTest, AFolderThatCannotBeMadeLeadsToClose)
{
    // An ordinary file placed where a parent directory is needed: a folder "data" below it cannot
    // be created, whatever rights the user has.
    QFile blocker(QDir(profile_.path()).filePath(u"file"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click(next());
    folder()->setText(blocker.fileName() + u"/data"_s);
    click(next());

    expect_step(SetupWizard::FINISH, false, u"Đóng"_s);
    EXPECT_TRUE(wizard_->finish_text().startsWith(u"Không thể lưu thư mục dữ liệu:\n"_s));
    // Being longer than the prefix shows that a reason follows it; the reason itself is not
    // compared.
    EXPECT_GT(wizard_->finish_text().size(), u"Không thể lưu thư mục dữ liệu:\n"_s.size());
    click(next());
    // The dialog ends as Accepted even after this failure, so the result alone does not tell that
    // setup succeeded. The completed flag does, and it stays false.
    EXPECT_EQ(wizard_->result(), QDialog::Accepted);
    EXPECT_FALSE(AppConfig::is_setup_completed());
    EXPECT_EQ(audit_count(), 0);
}

TEST_F(SetupWizardTest, InstallingCreatesTheShortcutsAndRecordsSetup)
{
    go_to_shortcuts(data_folder());
    click(next());

    expect_step(SetupWizard::FINISH, false, u"Mở Vantora"_s);
    // The same name is listed twice because the desktop and the menu each get a file called
    // Vantora.desktop.
    EXPECT_EQ(wizard_->finish_text(), u"Vantora đã sẵn sàng sử dụng.\n\n"
                                      "• Vantora.desktop\n• Vantora.desktop\n\n"
                                      "Đăng nhập lần đầu bằng tài khoản Super Admin:\n"
                                      "• Tên đăng nhập: superadmin\n\n"
                                      "Nhấn Mở Vantora để vào hệ thống."_s);
    EXPECT_FALSE(wizard_->finish_text().contains(settings().default_super_admin_password));
    EXPECT_TRUE(QFile::exists(QDir(profile_.path()).filePath(u"Desktop/Vantora.desktop"_s)));
    EXPECT_EQ(AppConfig::load().keys().size(), 3);
    EXPECT_EQ(AppConfig::load().value(u"shortcuts_created"_s), QJsonValue(true));
    EXPECT_TRUE(AppConfig::is_setup_completed());
    // isHidden() is used because the wizard was never shown: isVisible() would be false for every
    // child and prove nothing.
    EXPECT_TRUE(wizard_->findChild<QWidget *>(u"busyIndicator"_s)->isHidden());

    click(next());
    EXPECT_EQ(wizard_->result(), QDialog::Accepted);
}

TEST_F(SetupWizardTest, NoShortcutRequestedStillSucceeds)
{
    go_to_shortcuts(data_folder());
    wizard_->findChild<QCheckBox *>(u"desktopCheck"_s)->setChecked(false);
    wizard_->findChild<QCheckBox *>(u"startMenuCheck"_s)->setChecked(false);
    click(next());
    EXPECT_TRUE(wizard_->finish_text().contains(u"\n\n• Không tạo lối tắt\n\n"_s));
    // True although no shortcut exists: the value says that none of the requested shortcuts
    // failed, and here none was requested.
    EXPECT_EQ(AppConfig::load().value(u"shortcuts_created"_s), QJsonValue(true));
}

TEST_F(SetupWizardTest, AFailedShortcutStillCompletesSetup)
{
    bool busy_shown = false;
    // The lambda writes to a local of this test, so the result can be read after the click
    // returns.
    set_shortcut_writer(std::make_unique<FailingShortcutWriter>([&] {
        busy_shown = wizard_->findChild<QWidget *>(u"busyIndicator"_s)->isVisible() &&
                     !next()->isEnabled() && !back()->isEnabled();
    }));
    // Needed for the callback, since isVisible() stays false for a child as long as its window is
    // not shown.
    wizard_->show();
    go_to_shortcuts(data_folder());
    click(next());
    EXPECT_TRUE(busy_shown) << "busy and locked while the shortcuts are written";
    expect_step(SetupWizard::FINISH, false, u"Mở Vantora"_s);
    EXPECT_EQ(wizard_->finish_text(),
              u"Vantora đã được cấu hình nhưng không tạo được lối tắt.\n"
              "Bạn vẫn có thể mở ứng dụng từ file %1.\n\n"
              "Đăng nhập: superadmin"_s.arg(
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    EXPECT_TRUE(AppConfig::is_setup_completed());
    EXPECT_EQ(AppConfig::load().value(u"shortcuts_created"_s), QJsonValue(false));
    // Qt returns the keys of a JSON object sorted, so the expected list is in alphabetical order.
    EXPECT_EQ(AppConfig::load().keys(),
              (QStringList{u"data_folder"_s, u"setup_completed"_s, u"shortcuts_created"_s}));
}

TEST_F(SetupWizardTest, TheFolderChooserReplacesTheFieldUnlessCancelled)
{
    ScopedChooser chooser;
    click(next());
    auto *choose = wizard_->findChild<QPushButton *>(u"chooseFolderButton"_s);

    folder()->setText(u"  /somewhere  "_s);
    // One answer for two clicks: the second finds the queue empty, which stands for a cancelled
    // chooser.
    chooser->answers.push_back(u"/chosen"_s);
    click(choose);
    EXPECT_EQ(folder()->text(), QDir::toNativeSeparators(u"/chosen"_s));

    folder()->clear();
    click(choose);
    EXPECT_TRUE(folder()->text().isEmpty()) << "cancelled";

    // Stops the test here when a call is missing, because the lines below index into the list.
    ASSERT_EQ(chooser->calls.size(), 2);
    EXPECT_EQ(chooser->calls[0].caption, u"Chọn thư mục dữ liệu Vantora"_s);
    // The chooser opens at the text of the field without its spaces, and at the home folder when
    // the field is empty.
    EXPECT_EQ(chooser->calls[0].dir, u"/somewhere"_s);
    EXPECT_EQ(chooser->calls[1].dir, QDir::homePath());
}

TEST_F(SetupWizardTest, EscapeRejectsAtAnyStep)
{
    click(next());
    // A new QDialog already has the result Rejected, so it is the change from visible to hidden
    // that proves the key closed it.
    wizard_->show();
    QTest::keyClick(wizard_.get(), Qt::Key_Escape);
    EXPECT_EQ(wizard_->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard_->isVisible());
}

} // namespace
