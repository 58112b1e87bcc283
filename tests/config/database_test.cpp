#include "config/database.h"

#include "config/settings.h"
#include "store/command_counter.h"
#include "store/database_error.h"
#include "support/database_test.h"
#include "support/log_capture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

namespace vantora {
namespace {

using store::DatabaseError;
using store::Document;

// Every thread of the process is in the stopped state ('T' in its /proc stat line).
bool all_threads_stopped(pid_t process)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(process));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return !threads.isEmpty() &&
           std::all_of(threads.begin(), threads.end(), [&](const QString &id) {
               QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
               if (!stat.open(QIODevice::ReadOnly))
                   return true; // a thread that ended meanwhile
               const QByteArray line = stat.readAll();
               const qsizetype end_of_name = line.lastIndexOf(')');
               return end_of_name >= 0 && line.mid(end_of_name + 2, 1) == "T";
           });
}

class ConnectionTest : public testing::DatabaseTest
{
protected:
    void use_uri(const QString &uri)
    {
        close_connection();
        Settings s = settings();
        s.mongodb_uri = uri;
        set_settings(s);
    }

    // Index name -> its definition, for one collection.
    std::map<QString, Document> indexes(const QString &collection)
    {
        const Document reply =
            get_database().run_command({{QStringLiteral("listIndexes"), collection}});
        std::map<QString, Document> out;
        const auto batch = reply.get(QStringLiteral("cursor"))
                               .as_document()
                               .get(QStringLiteral("firstBatch"))
                               .as_array();
        for (const store::Value &index : batch)
            out.emplace(index.as_document().get(QStringLiteral("name")).as_text(),
                        index.as_document());
        return out;
    }

    void insert_user(const store::Value &email, const QString &username)
    {
        Document user{{QStringLiteral("username"), username}};
        if (!email.is_null())
            user.set(QStringLiteral("email"), email);
        get_database().collection(QStringLiteral("users")).insert_one(user);
    }

    DatabaseError::Kind insert_error(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const DatabaseError &error) {
            return error.kind();
        }
        return DatabaseError::Kind::other;
    }
};

TEST_F(ConnectionTest, SucceedsAndTwoChecksShareOneClient)
{
    testing::LogCapture log;
    const Result first = check_connection();
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.message, QStringLiteral("Kết nối MongoDB thành công."));
    store::Client *client = &get_client();
    EXPECT_TRUE(check_connection().ok);
    EXPECT_EQ(&get_client(), client);
    EXPECT_EQ(get_database().name(), database_name_);
    close_connection();
    EXPECT_TRUE(log.lines(QStringLiteral("config.database")).isEmpty());
    // Nothing to report either when the client ends its sessions on close.
    EXPECT_TRUE(log.lines(QStringLiteral("store.driver")).isEmpty());
}

TEST_F(ConnectionTest, MissingConnectionStringCreatesNoClient)
{
    use_uri({});
    testing::LogCapture log;
    const Result result = check_connection();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Chưa cấu hình MONGODB_URI trong file .env."));
    EXPECT_TRUE(log.records().isEmpty());
    try {
        get_client();
        FAIL() << "a client was created";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::connection);
        EXPECT_EQ(error.message(), QStringLiteral("Chưa cấu hình MONGODB_URI. Vui lòng tạo file "
                                                  ".env với biến MONGODB_URI."));
    }
}

// Waits the full 10-second server-selection time-out.
TEST_F(ConnectionTest, UnreachableServerIsAConnectionFailure)
{
    use_uri(QStringLiteral("mongodb://vantora:Hidden-Pass@127.0.0.1:1/vantora"));
    testing::LogCapture log;
    const Result result = check_connection();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(
        result.message,
        QStringLiteral("Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối Internet."));
    const QStringList lines = log.lines(QStringLiteral("config.database"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(u"ERROR MongoDB connection failed: "))
        << lines.front().toStdString();
    for (const auto &record : log.records())
        EXPECT_FALSE(record.message.contains(u"Hidden-Pass"));
}

TEST_F(ConnectionTest, UnparsableConnectionStringIsAnUnexpectedError)
{
    use_uri(QStringLiteral("mongodb://vantora:Hidden-Pass@host:notaport/vantora"));
    testing::LogCapture log;
    const Result result = check_connection();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(u"Lỗi cơ sở dữ liệu: ")) << result.message.toStdString();
    EXPECT_GT(result.message.size(), QStringLiteral("Lỗi cơ sở dữ liệu: ").size());
    EXPECT_FALSE(result.message.contains(u"Hidden-Pass"));
    const QStringList lines = log.lines(QStringLiteral("config.database"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(u"ERROR Unexpected database error: "));
    EXPECT_FALSE(lines.front().contains(u"Hidden-Pass"));
}

TEST_F(ConnectionTest, AnUnescapedAtInThePasswordIsRefusedBeforeConnecting)
{
    use_uri(QStringLiteral("mongodb://vantora:Hidden@Pass9@127.0.0.1:1/vantora"));
    testing::LogCapture log;
    const Result result = check_connection();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              QStringLiteral("Tên đăng nhập hoặc mật khẩu trong MONGODB_URI chứa ký tự '@' chưa "
                             "được mã hóa.\nVui lòng viết '@' thành %40 (file .env)."));
    EXPECT_FALSE(is_connected());
    EXPECT_THROW(get_client(), DatabaseError);
    EXPECT_FALSE(is_connected());
    ASSERT_EQ(log.lines(QStringLiteral("config.database")).size(), 1);
    for (const auto &record : log.records())
        EXPECT_FALSE(record.message.contains(u"Pass9")) << record.message.toStdString();
}

// A server that stops answering without closing its connections (a stopped process, a cut
// network) must give a connection error, not hold the window for the driver's five minutes.
TEST_F(ConnectionTest, AServerThatStopsAnsweringIsAConnectionError)
{
    use_uri(testing::TestServer::get().uri(database_name_));
    ASSERT_TRUE(check_connection().ok);
    const store::Collection users = get_database().collection(QStringLiteral("users"));
    const auto server = pid_t(testing::TestServer::get().process_id());
    ASSERT_GT(server, 0);
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    // The signal takes effect as each of the server's threads is next scheduled.
    QDeadlineTimer patience(5000);
    while (!all_threads_stopped(server) && !patience.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(all_threads_stopped(server));
    // The server answers again in any case; after a minute, in time to answer the call itself.
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::jthread resume([&](std::stop_token stop) {
        std::unique_lock lock(mutex);
        stopped.wait_for(lock, stop, std::chrono::seconds(60), [] { return false; });
        ::kill(server, SIGCONT);
    });
    try {
        users.count({});
        ADD_FAILURE() << "the call waited until the server answered again";
    } catch (const DatabaseError &error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::connection) << error.what();
    }
    resume.request_stop();
}

TEST_F(ConnectionTest, CloseForgetsClientAndHandleAndASecondCloseDoesNothing)
{
    ASSERT_TRUE(check_connection().ok);
    get_database();
    close_connection();
    close_connection();
    // A fresh client works against the same settings.
    EXPECT_TRUE(check_connection().ok);
}

// Every collection's index names as the server lists them once ensure_indexes() has run.
const std::map<QString, std::vector<QString>> &expected_indexes()
{
    static const std::map<QString, std::vector<QString>> expected = {
        {QStringLiteral("users"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1"), QStringLiteral("email_1"),
          QStringLiteral("username_1")}},
        {QStringLiteral("centers"), {QStringLiteral("_id_"), QStringLiteral("code_1")}},
        {QStringLiteral("files"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1"), QStringLiteral("module_1")}},
        {QStringLiteral("settings"), {QStringLiteral("_id_"), QStringLiteral("key_1_center_id_1")}},
        {QStringLiteral("audit_logs"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1"), QStringLiteral("created_at_1")}},
        {QStringLiteral("students"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_code_1"),
          QStringLiteral("center_id_1_full_name_1"),
          QStringLiteral("center_id_1_sort_name_1_code_1")}},
        {QStringLiteral("classes"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_code_1"),
          QStringLiteral("center_id_1_teacher_id_1")}},
        {QStringLiteral("enrollments"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1"),
          QStringLiteral("class_id_1_student_id_1"), QStringLiteral("student_id_1")}},
        {QStringLiteral("lessons"),
         {QStringLiteral("_id_"), QStringLiteral("attendance.student_id_1"),
          QStringLiteral("center_id_1_date_1"), QStringLiteral("class_id_1_date_1_start_1")}},
        {QStringLiteral("login_checks"),
         {QStringLiteral("_id_"), QStringLiteral("at_1"),
          QStringLiteral("username_1_round_1_slot_1")}},
        {QStringLiteral("tuition_bills"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_month_1"),
          QStringLiteral("class_id_1_student_id_1_month_1"), QStringLiteral("student_id_1")}},
        {QStringLiteral("receipts"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_number_1"),
          QStringLiteral("center_id_1_paid_at_1"), QStringLiteral("lines.bill_id_1")}},
        {QStringLiteral("pay_rates"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1"),
          QStringLiteral("teacher_id_1_class_id_1")}},
        {QStringLiteral("payslips"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_month_1"),
          QStringLiteral("center_id_1_paid_at_1"), QStringLiteral("teacher_id_1_month_1")}},
        {QStringLiteral("cash_entries"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_count_key_1"),
          QStringLiteral("center_id_1_date_1")}},
        {QStringLiteral("cash_openings"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_method_1")}},
        {QStringLiteral("bank_accounts"), {QStringLiteral("_id_"), QStringLiteral("center_id_1")}},
        {QStringLiteral("leads"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_created_at_1"),
          QStringLiteral("center_id_1_next_contact_on_1"),
          QStringLiteral("center_id_1_parent_phone_1"), QStringLiteral("center_id_1_status_1")}},
        {QStringLiteral("placement_tests"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_scheduled_at_1"),
          QStringLiteral("lead_id_1"), QStringLiteral("student_id_1")}},
        {QStringLiteral("assignments"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_due_on_1"),
          QStringLiteral("class_id_1_assigned_on_1")}},
        {QStringLiteral("submissions"),
         {QStringLiteral("_id_"), QStringLiteral("assignment_id_1_student_id_1"),
          QStringLiteral("class_id_1_student_id_1")}},
        {QStringLiteral("learning_reviews"),
         {QStringLiteral("_id_"), QStringLiteral("class_id_1_student_id_1_month_1")}},
        {QStringLiteral("honors"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_month_1"),
          QStringLiteral("student_id_1")}},
        {QStringLiteral("staff_records"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_status_1"),
          QStringLiteral("user_id_1")}},
        {QStringLiteral("staff_payslips"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_month_1"),
          QStringLiteral("center_id_1_paid_at_1"), QStringLiteral("staff_id_1_month_1")}},
        {QStringLiteral("messages"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1_status_1"),
          QStringLiteral("dedup_key_1")}},
        {QStringLiteral("message_settings"),
         {QStringLiteral("_id_"), QStringLiteral("center_id_1")}},
    };
    return expected;
}

TEST_F(ConnectionTest, EnsureIndexesCreatesEveryIndexOnceAndAgainChangesNothing)
{
    const std::size_t collections = expected_indexes().size();
    store::CommandCounter::reset();
    ensure_indexes();
    // The mark, each collection listed and its indexes made in one command, the mark written.
    EXPECT_EQ(store::CommandCounter::count(), 1u + collections + collections + 1u);
    // Again, it only reads the mark, whatever the number of collections.
    store::CommandCounter::reset();
    ensure_indexes();
    EXPECT_EQ(store::CommandCounter::count(), 1u);
    // A mark of another version's table: every collection listed again, nothing made.
    get_database()
        .collection(QStringLiteral("schema_marks"))
        .replace_one({{QStringLiteral("_id"), QStringLiteral("indexes")}},
                     {{QStringLiteral("table"), store::Array{}}});
    store::CommandCounter::reset();
    ensure_indexes();
    EXPECT_EQ(store::CommandCounter::count(), 1u + collections + 1u);
    for (const auto &[collection, names] : expected_indexes()) {
        std::vector<QString> found;
        for (const auto &[name, definition] : indexes(collection))
            found.push_back(name);
        EXPECT_EQ(found, names) << collection.toStdString();
    }
    const auto users = indexes(QStringLiteral("users"));
    EXPECT_TRUE(users.at(QStringLiteral("username_1")).get(QStringLiteral("unique")).truthy());
    EXPECT_FALSE(users.at(QStringLiteral("center_id_1")).get(QStringLiteral("unique")).truthy());
    EXPECT_EQ(users.at(QStringLiteral("email_1")).get(QStringLiteral("partialFilterExpression")),
              store::Value(Document{{QStringLiteral("email"),
                                     Document{{QStringLiteral("$type"), QStringLiteral("string")},
                                              {QStringLiteral("$gt"), QString()}}}}));
}

TEST_F(ConnectionTest, EmailIsUniqueOnlyAmongNonEmptyTexts)
{
    ensure_indexes();
    insert_user(QString(), QStringLiteral("a"));
    insert_user(QString(), QStringLiteral("b"));
    insert_user(store::Null{}, QStringLiteral("c"));
    insert_user(store::Null{}, QStringLiteral("d"));
    insert_user(QStringLiteral("an@example.com"), QStringLiteral("e"));
    insert_user(QStringLiteral("An@example.com"), QStringLiteral("f"));
    EXPECT_EQ(
        insert_error([&] { insert_user(QStringLiteral("an@example.com"), QStringLiteral("g")); }),
        DatabaseError::Kind::duplicate_key);
    EXPECT_EQ(get_database().collection(QStringLiteral("users")).count({}), 6);
}

TEST_F(ConnectionTest, OneSettingPerKeyAndCenterWithAllGlobalOnesAlike)
{
    ensure_indexes();
    const auto settings_collection = get_database().collection(QStringLiteral("settings"));
    const auto key = QStringLiteral("data_folder");
    settings_collection.insert_one(
        {{QStringLiteral("key"), key}, {QStringLiteral("center_id"), store::Null{}}});
    settings_collection.insert_one(
        {{QStringLiteral("key"), key}, {QStringLiteral("center_id"), store::ObjectId::generate()}});
    EXPECT_EQ(insert_error([&] {
                  settings_collection.insert_one(
                      {{QStringLiteral("key"), key}, {QStringLiteral("center_id"), store::Null{}}});
              }),
              DatabaseError::Kind::duplicate_key);
    // A document without center_id is global too.
    EXPECT_EQ(insert_error([&] {
                  settings_collection.insert_one({{QStringLiteral("key"), key}});
              }),
              DatabaseError::Kind::duplicate_key);
    EXPECT_EQ(settings_collection.count({}), 2);
}

TEST_F(ConnectionTest, AStoredIndexWithOtherOptionsIsStillSentToTheServer)
{
    get_database()
        .collection(QStringLiteral("users"))
        .create_index({{QStringLiteral("username"), 1}});
    store::CommandCounter::reset();
    ensure_indexes();
    // Every collection listed and its definitions sent in one command, the non-unique user name
    // index among them, between reading and writing the mark.
    EXPECT_EQ(store::CommandCounter::count(), 2 * expected_indexes().size() + 2u);
}

TEST_F(ConnectionTest, DuplicateUserNameInStoredDataMakesEnsureIndexesFail)
{
    insert_user(QString(), QStringLiteral("same"));
    insert_user(QString(), QStringLiteral("same"));
    EXPECT_THROW(ensure_indexes(), DatabaseError);
}

} // namespace
} // namespace vantora
