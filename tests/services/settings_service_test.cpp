/*
 * Checks what SettingsService stores, logs and answers, by reading the settings and audit
 * collections directly after each call. The data folder is one setting shared by the whole
 * program, while other settings belong to a center. Failed calls must leave both collections empty
 * and come back as a Result with a message. Each test starts with a fresh database, an empty
 * temporary directory and a reset FileManager.
 */
#include "repositories/audit_log_repository.h"
#include "repositories/settings_repository.h"
#include "services/settings_service.h"
#include "store/object_id.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "utils/app_config.h"
#include "utils/file_manager.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

class SettingsServiceTest : public testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A fatal failure in SetUp() makes the framework skip the test body, so no test runs
        // without a usable directory.
        ASSERT_TRUE(work_.isValid());
        // The data folder is shared beyond one service object, so a folder set by an earlier test
        // could otherwise still count as configured here.
        FileManager::reset_for_tests();
        service_.emplace();
    }

    std::vector<store::Document> settings_documents() const
    {
        // Has no filter, so the size checks also catch a record stored for the wrong center.
        return SettingsRepository().find_all();
    }
    std::vector<store::Document> audit() const { return AuditLogRepository().find_all(); }

    QTemporaryDir work_;
    std::optional<SettingsService> service_;
};

TEST_F(SettingsServiceTest, NothingConfiguredAtFirst)
{
    EXPECT_FALSE(service_->is_data_folder_configured());
    EXPECT_FALSE(service_->get_data_folder().has_value());
    const AppInfo info = service_->get_app_info();
    EXPECT_EQ(info.app_name, u"Vantora"_s);
    EXPECT_EQ(info.version, u"1.0.0"_s);
    EXPECT_EQ(info.data_folder, u"Chưa cấu hình"_s);
}

TEST_F(SettingsServiceTest, DataFolderFromSetupIsRecordedEverywhere)
{
    const QString first = work_.filePath(u"First"_s);
    const QString second = work_.filePath(u"Second"_s);

    // The folder does not exist yet; the call has to create it together with its backups folder.
    const Result result = service_->set_data_folder(first);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, u"Đã thiết lập thư mục dữ liệu: "_s + first);
    EXPECT_TRUE(QFileInfo(first + u"/backups"_s).isDir());
    EXPECT_TRUE(service_->is_data_folder_configured());
    EXPECT_EQ(service_->get_data_folder(), first);
    EXPECT_EQ(service_->get_app_info().data_folder, first);
    EXPECT_EQ(AppConfig::get_data_folder(), first);

    // Without an actor, as during setup.
    std::vector<store::Document> entries = audit();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].get(u"user_id"_s).is_null());
    EXPECT_EQ(entries[0].get(u"user_name"_s).as_text(), QString());
    EXPECT_EQ(entries[0].get(u"action"_s).as_text(), u"Thiết lập thư mục dữ liệu: "_s + first);
    EXPECT_EQ(entries[0].get(u"module"_s).as_text(), u"settings"_s);
    EXPECT_FALSE(entries[0].contains(u"center_id"_s));

    // Any well-formed id will do for the actor, as no such user is stored in this test.
    const QString admin = store::ObjectId::generate().to_hex();
    ASSERT_TRUE(service_->set_data_folder(second, admin, u"Quản trị"_s).ok);
    const std::vector<store::Document> stored = settings_documents();
    // The second call replaced the first value: still one document, now with the second folder.
    // The audit log grows instead, from one entry to two.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].get(u"key"_s).as_text(), u"data_folder"_s);
    EXPECT_EQ(stored[0].get(u"value"_s).as_text(), second);
    // The setting holds center_id as null, whereas the audit entry checked above has no such field
    // at all.
    EXPECT_TRUE(stored[0].get(u"center_id"_s).is_null());
    EXPECT_EQ(audit().size(), 2u);

    // Every service shares the one data folder.
    EXPECT_EQ(SettingsService().get_data_folder(), second);
}

TEST_F(SettingsServiceTest, FolderThatCannotBeCreatedWritesNothing)
{
    // A plain file takes the place of the parent folder, so creating "plain/Data" fails whatever
    // rights the test runs with.
    QFile plain(work_.filePath(u"plain"_s));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    const Result result = service_->set_data_folder(work_.filePath(u"plain/Data"_s));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Không thể tạo thư mục dữ liệu: "_s))
        << result.message.toStdString();
    EXPECT_TRUE(settings_documents().empty());
    EXPECT_TRUE(audit().empty());
    EXPECT_FALSE(service_->is_data_folder_configured());
}

TEST_F(SettingsServiceTest, SettingsBelongToOneCenter)
{
    const QString center = store::ObjectId::generate().to_hex();
    const QString admin = store::ObjectId::generate().to_hex();
    const Result result = service_->set_setting(u"theme"_s, u"dark"_s, center, admin, u"Cô Lan"_s);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, u"Lưu cài đặt thành công."_s);

    // The same key is found with its center and is null without one: a lookup without a center
    // does not fall back to a value stored for some center.
    EXPECT_EQ(service_->get_setting(u"theme"_s, center), store::Value(u"dark"_s));
    EXPECT_TRUE(service_->get_setting(u"theme"_s).is_null());

    const std::vector<store::Document> entries = audit();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get(u"action"_s).as_text(), u"Cập nhật cài đặt: theme"_s);
    EXPECT_EQ(entries[0].get(u"center_id"_s).as_object_id()->to_hex(), center);
    EXPECT_EQ(entries[0].get(u"user_name"_s).as_text(), u"Cô Lan"_s);
}

TEST_F(SettingsServiceTest, DatabaseFailureWhileSavingASettingIsAResult)
{
    // Larger than any document the server accepts.
    const QString oversized(17 * 1024 * 1024, u'x');
    // Has to exist before the call, since it is what collects the log lines read further down.
    testing::LogCapture log;
    // The value has 17 × 1024 × 1024 = 17,825,792 characters. The database's error must not escape
    // as an exception; it becomes the message, one log line and no stored record.
    const Result result = service_->set_setting(u"notes"_s, oversized);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Lỗi khi lưu cài đặt: "_s))
        << result.message.toStdString();
    const QStringList lines = log.lines(u"services.settings_service"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(u"ERROR Settings save error: "_s));
    EXPECT_TRUE(settings_documents().empty());
    EXPECT_TRUE(audit().empty());
}

} // namespace
} // namespace vantora
