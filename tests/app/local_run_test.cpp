#include "app/local_run.h"

#include "config/database.h"
#include "repositories/class_repository.h"
#include "repositories/receipt_repository.h"
#include "repositories/student_repository.h"
#include "services/auth_service.h"
#include "support/database_test.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

// A run of the program against its own empty in-memory database: what the start of the local
// run does before the login screen.
class LocalRunTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ensure_indexes();
        folder_ = base_dir_.filePath(u"local"_s);
    }

    // The program started again: a new, empty database, the newest backup restored and the
    // first administrator seeded with this start's password.
    void restart(LocalRun &run, const QString &password)
    {
        close_connection();
        use_database(TestServer::Topology::standalone);
        ensure_indexes();
        EXPECT_TRUE(run.restore_newest().ok);
        AuthService().seed_super_admin(u"superadmin"_s, password);
    }

    void write_a_days_work()
    {
        StudentRepository().insert(
            {{u"full_name"_s, u"Nguyễn Văn An"_s}, {u"code"_s, u"HS00001"_s}});
        ClassRepository().insert({{u"name"_s, u"Toán 6A"_s}, {u"code"_s, u"TOAN6A"_s}});
        ReceiptRepository().insert(
            {{u"number"_s, u"PT000001"_s}, {u"amount"_s, std::int64_t(1500000)}});
    }

    void expect_the_days_work()
    {
        EXPECT_TRUE(StudentRepository().find_one({{u"code"_s, u"HS00001"_s}}));
        EXPECT_TRUE(ClassRepository().find_one({{u"code"_s, u"TOAN6A"_s}}));
        const auto receipt = ReceiptRepository().find_one({{u"number"_s, u"PT000001"_s}});
        ASSERT_TRUE(receipt);
        EXPECT_EQ(receipt->get(u"amount"_s).as_int64(), 1500000);
    }

    QString folder_;
};

TEST_F(LocalRunTest, TheWorkAndTheFirstPasswordOutliveARestart)
{
    {
        LocalRun first(folder_);
        restart(first, u"Dau-Tien-1"_s);
        write_a_days_work();
        EXPECT_TRUE(first.back_up().ok); // at exit
    }
    LocalRun second(folder_);
    restart(second, u"Lan-Sau-22"_s);
    expect_the_days_work();
    AuthService auth;
    EXPECT_FALSE(auth.login(u"superadmin"_s, u"Lan-Sau-22"_s).ok);
    EXPECT_TRUE(auth.login(u"superadmin"_s, u"Dau-Tien-1"_s).ok);
}

TEST_F(LocalRunTest, AKilledRunKeepsWhatItsLastPeriodicBackupHeld)
{
    {
        LocalRun killed(folder_, std::chrono::milliseconds(100));
        restart(killed, u"Dau-Tien-1"_s);
        write_a_days_work();
        killed.start();
        // No backup at exit: the run is killed once its timer has written one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !QDir(folder_).entryList({u"SaoLuu_all_*.zip"_s}).isEmpty(); }, 20000));
    }
    LocalRun next(folder_);
    restart(next, u"Lan-Sau-22"_s);
    expect_the_days_work();
}

TEST_F(LocalRunTest, AnUnreadableNewestBackupGivesWayToTheOneBefore)
{
    LocalRun run(folder_);
    restart(run, u"Dau-Tien-1"_s);
    write_a_days_work();
    ASSERT_TRUE(run.back_up().ok);
    QDir().mkpath(folder_);
    QFile broken(QDir(folder_).filePath(u"SaoLuu_all_29991231-235959.zip"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a zip");
    broken.close();
    restart(run, u"Lan-Sau-22"_s);
    expect_the_days_work();
}

} // namespace
} // namespace vantora::testing
