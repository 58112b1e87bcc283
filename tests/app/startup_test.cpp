#include "app/startup.h"
#include "config/database.h"
#include "config/settings.h"
#include "store/collection.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "support/recording_presenter.h"
#include "support/ui_script.h"
#include "utils/app_config.h"
#include "views/login/login_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vantora;
using vantora::testing::ScopedPresenter;

namespace {

class StartupTest : public vantora::testing::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Setup already done, so the login cycle goes straight to the login screen.
        AppConfig::mark_setup_completed();
    }
    QApplication &app() { return *qobject_cast<QApplication *>(QCoreApplication::instance()); }
};

TEST_F(StartupTest, NoConnectionStringShowsTheConnectionBox)
{
    Settings s = settings();
    s.mongodb_uri.clear();
    set_settings(s);
    ScopedPresenter boxes;
    EXPECT_EQ(run_startup(app()), 1);
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes->boxes[0].title, u"Lỗi kết nối"_s);
    EXPECT_EQ(boxes->boxes[0].text, u"Chưa cấu hình MONGODB_URI trong file .env."_s);
    EXPECT_FALSE(QFile::exists(QDir(base_dir_.path()).filePath(u"logs/startup.log"_s)));
}

TEST_F(StartupTest, IndexesAreCreatedAndStartupEndsWell)
{
    ScopedPresenter boxes;
    vantora::testing::UiScript script;
    script.on<LoginView>([](LoginView &login) { login.close(); });
    EXPECT_EQ(run_startup(app()), 0);
    EXPECT_TRUE(boxes->boxes.isEmpty());
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), QList<QSize>{QSize(256, 256)});
    int indexes = 0;
    for (const char *name : {"users", "centers", "files", "settings", "audit_logs"}) {
        const auto reply =
            get_database().run_command({{u"listIndexes"_s, QString::fromLatin1(name)}});
        const store::Value cursor = reply.get(u"cursor"_s);
        const store::Value batch = cursor.as_document().get(u"firstBatch"_s);
        for (const auto &index : batch.as_array())
            if (index.as_document().get(u"name"_s).as_text() != u"_id_"_s)
                ++indexes;
    }
    EXPECT_EQ(indexes, 9);
}

TEST_F(StartupTest, BrokenIndexDataIsAStartupError)
{
    // Two accounts with one user name make the unique index impossible.
    for (int i = 0; i < 2; ++i)
        get_database().collection(u"users"_s).insert_one({{u"username"_s, u"dup"_s}});
    ScopedPresenter boxes;
    EXPECT_EQ(run_startup(app()), 1);
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].title, u"Lỗi"_s);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(u"Lỗi khởi động ứng dụng: "_s));
    QFile log(QDir(base_dir_.path()).filePath(u"logs/startup.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().startsWith("Startup error: "));
}

TEST_F(StartupTest, PreparingThreeTimesLeavesThreeMarkers)
{
    for (int i = 0; i < 3; ++i)
        prepare_startup(base_dir_.path());
    QFile log(QDir(base_dir_.path()).filePath(u"logs/startup.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Vantora startup\nVantora startup\nVantora startup\n");
    qInstallMessageHandler(nullptr);
}

} // namespace
