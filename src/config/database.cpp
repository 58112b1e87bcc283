#include "config/database.h"

#include "config/settings.h"
#include "store/database_error.h"
#include "store/driver.h"
#include "store/uri.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>

#include <initializer_list>

#include <algorithm>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcDatabase, "config.database")

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

struct Connection
{
    std::optional<store::Client> client;
    std::optional<store::Database> database;
};

bool on_main_thread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

Connection &connection()
{
    // Initialised first so that the driver's cleanup at exit runs after this object is gone.
    store::ensure_driver_initialized();
    static Connection state;
    // A background worker (the outbox's sender) has a client of its own, never the screens'.
    thread_local Connection worker_state;
    return on_main_thread() ? state : worker_state;
}

bool is_refused_credentials(const QString &text)
{
    const QString lower = text.toLower();
    return lower.contains(u"authentication failed") || lower.contains(u"bad auth");
}

const QString UNESCAPED_AT = QStringLiteral(
    "Tên đăng nhập hoặc mật khẩu trong MONGODB_URI chứa ký tự '@' chưa được mã hóa.\n"
    "Vui lòng viết '@' thành %40 (file .env).");

Result unexpected_error(const QString &text)
{
    qCCritical(lcDatabase).noquote() << QStringLiteral("Unexpected database error: %1").arg(text);
    if (is_refused_credentials(text))
        return Result::failure(QStringLiteral(
            "Xác thực MongoDB thất bại.\nVui lòng kiểm tra username/password trong MONGODB_URI "
            "(file .env)."));
    return Result::failure(QStringLiteral("Lỗi cơ sở dữ liệu: %1").arg(text));
}

// The server already has this definition: same keys, same uniqueness, same partial filter.
bool has_index(const std::vector<store::Document> &existing, const store::Document &keys,
               const store::Document &options)
{
    const QString unique = QStringLiteral("unique");
    const QString partial = QStringLiteral("partialFilterExpression");
    return std::any_of(existing.begin(), existing.end(), [&](const store::Document &index) {
        return index.get(QStringLiteral("key")) == store::Value(keys) &&
               index.get(unique).truthy() == options.get(unique).truthy() &&
               index.get(partial) == options.get(partial);
    });
}

} // namespace

store::Client &get_client()
{
    Connection &state = connection();
    if (!state.client) {
        const QString &uri = settings().mongodb_uri;
        if (uri.isEmpty())
            throw store::DatabaseError(
                store::DatabaseError::Kind::connection,
                QStringLiteral(
                    "Chưa cấu hình MONGODB_URI. Vui lòng tạo file .env với biến MONGODB_URI."));
        if (store::has_unescaped_at_in_userinfo(uri))
            throw store::DatabaseError(store::DatabaseError::Kind::other, UNESCAPED_AT);
        state.client.emplace(uri,
                             store::ClientOptions{.server_selection_timeout_ms = 10000,
                                                  .connect_timeout_ms = 10000,
                                                  .socket_timeout_ms = 15000,
                                                  .ca_file = configured_value("SSL_CERT_FILE")});
    }
    return *state.client;
}

store::Database &get_database()
{
    Connection &state = connection();
    if (!state.database)
        state.database.emplace(get_client().database(settings().mongodb_database));
    return *state.database;
}

Result check_connection()
{
    if (settings().mongodb_uri.isEmpty())
        return Result::failure(QStringLiteral("Chưa cấu hình MONGODB_URI trong file .env."));
    // The driver would take the rest of the password for a host name and try to reach it.
    if (store::has_unescaped_at_in_userinfo(settings().mongodb_uri)) {
        qCCritical(lcDatabase) << "MONGODB_URI: the user name or password holds an unescaped '@'";
        return Result::failure(UNESCAPED_AT);
    }
    try {
        get_client().database(QStringLiteral("admin")).run_command({{QStringLiteral("ping"), 1}});
        return Result::success(QStringLiteral("Kết nối MongoDB thành công."));
    } catch (const store::DatabaseError &error) {
        if (error.kind() != store::DatabaseError::Kind::connection)
            return unexpected_error(error.message());
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("MongoDB connection failed: %1").arg(error.message());
        return Result::failure(CONNECTION_FAILED_MESSAGE);
    } catch (const std::exception &error) {
        return unexpected_error(store::redact_uri(QString::fromUtf8(error.what())));
    }
}

void close_connection()
{
    Connection &state = connection();
    if (!state.client)
        return;
    state.database.reset();
    state.client.reset();
}

bool is_connected()
{
    return connection().client.has_value();
}

namespace {

using store::Document;
using store::IndexModel;

const Document UNIQUE{{QStringLiteral("unique"), true}};

Document keys(std::initializer_list<QString> names)
{
    Document fields;
    for (const QString &name : names)
        fields.set(name, 1);
    return fields;
}

IndexModel plain(std::initializer_list<QString> names)
{
    return {keys(names), {}};
}

IndexModel unique(std::initializer_list<QString> names)
{
    return {keys(names), UNIQUE};
}

struct CollectionIndexes
{
    QString collection;
    std::vector<IndexModel> indexes;
};

// Every collection's indexes, one entry per collection.
const std::vector<CollectionIndexes> &index_table()
{
    // Accounts without an e-mail (empty text or no key) stay out of the index and never conflict.
    static const IndexModel email{
        keys({QStringLiteral("email")}),
        {{QStringLiteral("unique"), true},
         {QStringLiteral("partialFilterExpression"),
          Document{{QStringLiteral("email"),
                    Document{{QStringLiteral("$type"), QStringLiteral("string")},
                             {QStringLiteral("$gt"), QString()}}}}}}};
    // One adjustment per drawer count; entries typed by hand carry no count key.
    static const IndexModel drawer_count{
        keys({QStringLiteral("center_id"), QStringLiteral("count_key")}),
        {{QStringLiteral("unique"), true},
         {QStringLiteral("partialFilterExpression"),
          Document{{QStringLiteral("count_key"),
                    Document{{QStringLiteral("$type"), QStringLiteral("string")}}}}}}};
    // One record per account; people without an account (a null link) never conflict.
    static const IndexModel staff_account{
        keys({QStringLiteral("user_id")}),
        {{QStringLiteral("unique"), true},
         {QStringLiteral("partialFilterExpression"),
          Document{{QStringLiteral("user_id"),
                    Document{{QStringLiteral("$type"), QStringLiteral("objectId")}}}}}}};
    static const std::vector<CollectionIndexes> table = {
        {u"users"_s, {unique({u"username"_s}), email, plain({u"center_id"_s})}},
        {u"centers"_s, {unique({u"code"_s})}},
        {u"files"_s, {plain({u"center_id"_s}), plain({u"module"_s})}},
        {u"settings"_s, {unique({u"key"_s, u"center_id"_s})}},
        {u"audit_logs"_s, {plain({u"center_id"_s}), plain({u"created_at"_s})}},
        // The last one is the list's order, paged on the server.
        {u"students"_s,
         {unique({u"center_id"_s, u"code"_s}), plain({u"center_id"_s, u"full_name"_s}),
          plain({u"center_id"_s, u"sort_name"_s, u"code"_s})}},
        {u"classes"_s,
         {unique({u"center_id"_s, u"code"_s}), plain({u"center_id"_s, u"teacher_id"_s})}},
        {u"enrollments"_s,
         {unique({u"class_id"_s, u"student_id"_s}), plain({u"student_id"_s}),
          plain({u"center_id"_s})}},
        {u"lessons"_s,
         {unique({u"class_id"_s, u"date"_s, u"start"_s}), plain({u"center_id"_s, u"date"_s}),
          plain({u"attendance.student_id"_s})}},
        // One bill per student, class and month, also when installations make a month at once.
        {u"tuition_bills"_s,
         {unique({u"class_id"_s, u"student_id"_s, u"month"_s}), plain({u"center_id"_s, u"month"_s}),
          plain({u"student_id"_s})}},
        {u"receipts"_s,
         {unique({u"center_id"_s, u"number"_s}), plain({u"center_id"_s, u"paid_at"_s}),
          plain({u"lines.bill_id"_s})}},
        // Money: one rate per teacher and class (a null class is the default), one payslip per
        // teacher and month, and the period reads of the cash book by center and day.
        {u"pay_rates"_s, {unique({u"teacher_id"_s, u"class_id"_s}), plain({u"center_id"_s})}},
        {u"payslips"_s,
         {unique({u"teacher_id"_s, u"month"_s}), plain({u"center_id"_s, u"month"_s}),
          plain({u"center_id"_s, u"paid_at"_s})}},
        {u"cash_entries"_s, {plain({u"center_id"_s, u"date"_s}), drawer_count}},
        // One starting balance per book.
        {u"cash_openings"_s, {unique({u"center_id"_s, u"method"_s})}},
        // One receiving account per center, also when two computers store the first one at once.
        {u"bank_accounts"_s, {unique({u"center_id"_s})}},
        // The last one is the lead list's newest-first order and the figures of a period.
        {u"leads"_s,
         {plain({u"center_id"_s, u"status"_s}), plain({u"center_id"_s, u"next_contact_on"_s}),
          plain({u"center_id"_s, u"parent_phone"_s}), plain({u"center_id"_s, u"created_at"_s})}},
        {u"placement_tests"_s,
         {plain({u"center_id"_s, u"scheduled_at"_s}), plain({u"lead_id"_s}),
          plain({u"student_id"_s})}},
        // Class work: one mark per student and item, one comment per student, class and month.
        {u"assignments"_s,
         {plain({u"class_id"_s, u"assigned_on"_s}), plain({u"center_id"_s, u"due_on"_s})}},
        {u"submissions"_s,
         {unique({u"assignment_id"_s, u"student_id"_s}), plain({u"class_id"_s, u"student_id"_s})}},
        {u"learning_reviews"_s, {unique({u"class_id"_s, u"student_id"_s, u"month"_s})}},
        {u"honors"_s, {plain({u"center_id"_s, u"month"_s}), plain({u"student_id"_s})}},
        {u"staff_records"_s, {plain({u"center_id"_s, u"status"_s}), staff_account}},
        // One staff payslip per person and month; the cash book reads paid ones by day.
        {u"staff_payslips"_s,
         {unique({u"staff_id"_s, u"month"_s}), plain({u"center_id"_s, u"month"_s}),
          plain({u"center_id"_s, u"paid_at"_s})}},
        // The outbox: the same notice of a student and period queued once, whoever queues it.
        {u"messages"_s, {plain({u"center_id"_s, u"status"_s}), unique({u"dedup_key"_s})}},
        {u"message_settings"_s, {unique({u"center_id"_s})}},
        // Each place of a name's count of password checks is taken once, also when
        // installations fail at once.
        {u"login_checks"_s, {unique({u"username"_s, u"round"_s, u"slot"_s}), plain({u"at"_s})}},
    };
    return table;
}

// The table as stored in the mark: equal to the stored one when nothing changed since.
store::Array table_record()
{
    store::Array record;
    for (const CollectionIndexes &entry : index_table()) {
        store::Array indexes;
        for (const IndexModel &index : entry.indexes)
            indexes.push_back(Document{{u"key"_s, index.keys}, {u"options"_s, index.options}});
        record.push_back(Document{{u"collection"_s, entry.collection}, {u"indexes"_s, indexes}});
    }
    return record;
}

const QString INDEXES_MARK = QStringLiteral("indexes");

} // namespace

void ensure_indexes()
{
    // A start after the first reads one mark: the table it was last made for. Only when the
    // table changed (or the mark is missing) is each collection listed, and what is missing made
    // in one command per collection. A definition that differs is still sent, for the server to
    // accept or refuse.
    const store::Database &database = get_database();
    const store::Collection marks = database.collection(INDEX_MARKS_COLLECTION);
    const store::Array record = table_record();
    const auto mark = marks.find_one({{u"_id"_s, INDEXES_MARK}});
    if (mark && mark->get(u"table"_s) == store::Value(record))
        return;
    for (const CollectionIndexes &entry : index_table()) {
        const store::Collection handle = database.collection(entry.collection);
        const std::vector<Document> existing = handle.list_indexes();
        std::vector<IndexModel> missing;
        for (const IndexModel &index : entry.indexes)
            if (!has_index(existing, index.keys, index.options))
                missing.push_back(index);
        handle.create_indexes(missing);
    }
    marks.replace_one({{u"_id"_s, INDEXES_MARK}}, {{u"table"_s, record}}, true);
}

} // namespace vantora
