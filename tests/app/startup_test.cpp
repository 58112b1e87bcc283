/*
 * Checks program start at two levels. StartupTest runs run_startup against a test database and
 * looks at its exit code, the recorded message boxes, the startup log, the indexes and the number
 * of database commands. StartupLocationTest needs no database: it calls prepare_startup on
 * temporary folders and checks which one receives the files and which .env values win.
 * prepare_startup changes process-wide state, such as the message handler, so the tests that call
 * it put that back.
 */
#include "app/startup.h"
#include "config/database.h"
#include "config/install_location.h"
#include "config/settings.h"
#include "store/collection.h"
#include "store/command_counter.h"
#include "support/database_test.h"
#include "support/log_capture.h"
#include "support/read_only_path.h"
#include "support/recording_presenter.h"
#include "support/ui_script.h"
#include "utils/app_config.h"
#include "views/login/login_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    // run_startup takes a QApplication, so the test program must have created one, not a plain
    // QCoreApplication.
    QApplication &app() { return *qobject_cast<QApplication *>(QCoreApplication::instance()); }
};

TEST_F(StartupTest, NoConnectionStringShowsTheConnectionBox)
{
    // Settings are changed as a whole: take a copy, clear the one value, and set the copy.
    Settings s = settings();
    s.mongodb_uri.clear();
    set_settings(s);
    ScopedPresenter boxes;
    EXPECT_EQ(run_startup(app()), 1);
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes->boxes[0].title, u"Lỗi kết nối"_s);
    EXPECT_EQ(boxes->boxes[0].text, u"Chưa cấu hình MONGODB_URI trong file .env."_s);
    // A missing connection string is reported in the box alone; the failed index further down does
    // write to this log.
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
        // The cursor and its batch are held in named values, so that they outlive the loop that
        // walks the array taken from them.
        const store::Value cursor = reply.get(u"cursor"_s);
        const store::Value batch = cursor.as_document().get(u"firstBatch"_s);
        // MongoDB gives each collection its _id_ index by itself, so it is left out and the total
        // counts only what the start created.
        for (const auto &index : batch.as_array())
            if (index.as_document().get(u"name"_s).as_text() != u"_id_"_s)
                ++indexes;
    }
    EXPECT_EQ(indexes, 9);
}

// Made once, the indexes cost one read at every later start, however many collections there are.
TEST_F(StartupTest, ALaterStartReachesTheLoginScreenInAFewRoundTrips)
{
    ScopedPresenter boxes;
    std::vector<std::size_t> trips;
    // Both rounds use the same database: the first start creates the indexes, the second finds
    // them there.
    for (int start = 0; start < 2; ++start) {
        vantora::testing::UiScript script;
        script.on<LoginView>([&](LoginView &login) {
            // Counted when the login screen appears, so commands sent while closing it do not
            // matter.
            trips.push_back(store::CommandCounter::count());
            login.close();
        });
        // Without this the second start would reuse the open connection and look cheaper than a
        // real one. The counter is reset afterwards, so it covers the start alone.
        close_connection();
        store::CommandCounter::reset();
        ASSERT_EQ(run_startup(app()), 0);
    }
    ASSERT_EQ(trips.size(), 2u);
    // Proves that the first start really did the work; otherwise a low second count would say
    // nothing.
    EXPECT_GT(trips[0], 16u);
    // The ping, the mark of the indexes, the two searches for records without sort keys and the
    // look for a system administrator.
    EXPECT_LE(trips[1], 5u);
}

TEST_F(StartupTest, BrokenIndexDataIsAStartupError)
{
    // Two accounts with one user name make the unique index impossible.
    for (int i = 0; i < 2; ++i)
        get_database().collection(u"users"_s).insert_one({{u"username"_s, u"dup"_s}});
    ScopedPresenter boxes;
    // The start must come after both inserts: with the unique index in place, the second "dup"
    // would have been refused.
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
        prepare_startup(InstallLocation::portable(base_dir_.path()));
    QFile log(QDir(base_dir_.path()).filePath(u"logs/startup.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray marker = startup_marker(base_dir_.path()).toUtf8() + '\n';
    // Compared as a whole, so it shows both that each call appends to the log and that nothing but
    // the marker is written.
    EXPECT_EQ(log.readAll(), marker + marker + marker);
    EXPECT_TRUE(marker.startsWith("Vantora startup: version " + APP_VERSION.toUtf8() + ", "));
    // A null handler brings back Qt's default one for the tests that follow.
    qInstallMessageHandler(nullptr);
}

// Start-up from the executable's folder as a portable copy has it, and from an installed,
// read-only one.
class StartupLocationTest : public ::testing::Test
{
protected:
    QString program() const { return root_.filePath(u"program"_s); }
    QString user() const { return root_.filePath(u"home/.local/share/Vantora"_s); }
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        // VANTORA_TEST_SHARED is in both files with different values and shows which file wins;
        // VANTORA_TEST_OWN is only in the user's file and shows whether that one was read at all.
        write(program(), "VANTORA_TEST_SHARED=deployment\n");
        write(user(), "VANTORA_TEST_SHARED=user\nVANTORA_TEST_OWN=user\n");
    }
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        // A value left in the environment could be taken for one read from a file in the next
        // test.
        qunsetenv("VANTORA_TEST_SHARED");
        qunsetenv("VANTORA_TEST_OWN");
    }
    static void write(const QString &dir, const QByteArray &env)
    {
        QDir().mkpath(dir);
        QFile file(QDir(dir).filePath(u".env"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(env);
    }
    static QByteArray startup_log(const QString &dir)
    {
        QFile log(QDir(dir).filePath(u"logs/startup.log"_s));
        // A missing log reads as empty, so the comparison with the marker fails plainly.
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }
    static QStringList entries(const QString &dir)
    {
        // Hidden is required: on Unix a name starting with a dot, such as .env, would not be
        // listed without it.
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QTemporaryDir root_;
};

TEST_F(StartupLocationTest, AWritableFolderKeepsEverythingBesideTheExecutable)
{
    prepare_startup(InstallLocation::choose(program(), user()));
    EXPECT_EQ(base_dir(), program());
    EXPECT_EQ(local_config_file(), program() + u"/vantora_config.json"_s);
    EXPECT_EQ(startup_log(program()), startup_marker(program()).toUtf8() + '\n');
    EXPECT_EQ(configured_value("VANTORA_TEST_SHARED"), u"deployment"_s);
    EXPECT_TRUE(configured_value("VANTORA_TEST_OWN").isEmpty());
    // The user's folder holds just the file SetUp put there: nothing was written to it.
    EXPECT_EQ(entries(user()), QStringList{u".env"_s});
}

TEST_F(StartupLocationTest, AReadOnlyFolderWritesIntoTheUsersFolderAndReadsBothEnvFiles)
{
    // Named, so that it lasts until the end of the test; a temporary would be gone before
    // prepare_startup runs.
    const vantora::testing::ReadOnlyPath read_only(program());
    // Permissions do not stop every process, root on Linux for one, and then the case cannot be
    // set up.
    if (!read_only.made())
        GTEST_SKIP() << "this machine cannot make a folder unwritable for this process";
    prepare_startup(InstallLocation::choose(program(), user()));
    EXPECT_EQ(base_dir(), user());
    EXPECT_EQ(local_config_file(), user() + u"/vantora_config.json"_s);
    EXPECT_EQ(startup_log(user()), startup_marker(user()).toUtf8() + '\n');
    // The deployment's file wins; the user's adds what it does not set.
    EXPECT_EQ(configured_value("VANTORA_TEST_SHARED"), u"deployment"_s);
    EXPECT_EQ(configured_value("VANTORA_TEST_OWN"), u"user"_s);
    // No logs folder or configuration file may appear beside the executable.
    EXPECT_EQ(entries(program()), QStringList{u".env"_s});
}

} // namespace
