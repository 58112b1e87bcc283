#include "config/database.h"

#include "config/settings.h"
#include "store/database_error.h"
#include "store/driver.h"
#include "store/uri.h"

#include <QLoggingCategory>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcDatabase, "config.database")

namespace vantora {

namespace {

struct Connection
{
    std::optional<store::Client> client;
    std::optional<store::Database> database;
};

Connection &connection()
{
    // Initialised first so that the driver's cleanup at exit runs after this object is gone.
    store::ensure_driver_initialized();
    static Connection state;
    return state;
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

void ensure_indexes()
{
    // Each collection's indexes are listed once and only what is missing is created, so that
    // every start after the first costs one listing per collection and no index build. A
    // definition that differs is still sent, for the server to accept or refuse.
    const store::Database &database = get_database();
    std::map<QString, std::vector<store::Document>> existing;
    const auto create = [&](const QString &collection, const store::Document &keys,
                            const store::Document &options = {}) {
        const store::Collection handle = database.collection(collection);
        auto listed = existing.find(collection);
        if (listed == existing.end())
            listed = existing.emplace(collection, handle.list_indexes()).first;
        if (!has_index(listed->second, keys, options))
            handle.create_index(keys, options);
    };
    const store::Document unique{{QStringLiteral("unique"), true}};
    create(QStringLiteral("users"), {{QStringLiteral("username"), 1}}, unique);
    // Accounts without an e-mail (empty text or no key) stay out of the index and never conflict.
    create(QStringLiteral("users"), {{QStringLiteral("email"), 1}},
           {{QStringLiteral("unique"), true},
            {QStringLiteral("partialFilterExpression"),
             store::Document{{QStringLiteral("email"),
                              store::Document{{QStringLiteral("$type"), QStringLiteral("string")},
                                              {QStringLiteral("$gt"), QString()}}}}}});
    create(QStringLiteral("users"), {{QStringLiteral("center_id"), 1}});
    create(QStringLiteral("centers"), {{QStringLiteral("code"), 1}}, unique);
    create(QStringLiteral("files"), {{QStringLiteral("center_id"), 1}});
    create(QStringLiteral("files"), {{QStringLiteral("module"), 1}});
    create(QStringLiteral("settings"),
           {{QStringLiteral("key"), 1}, {QStringLiteral("center_id"), 1}}, unique);
    create(QStringLiteral("audit_logs"), {{QStringLiteral("center_id"), 1}});
    create(QStringLiteral("audit_logs"), {{QStringLiteral("created_at"), 1}});
    create(QStringLiteral("students"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("code"), 1}}, unique);
    create(QStringLiteral("students"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("full_name"), 1}});
    // The list's order, paged on the server.
    create(QStringLiteral("students"), {{QStringLiteral("center_id"), 1},
                                        {QStringLiteral("sort_name"), 1},
                                        {QStringLiteral("code"), 1}});
    create(QStringLiteral("classes"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("code"), 1}}, unique);
    create(QStringLiteral("classes"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("teacher_id"), 1}});
    create(QStringLiteral("enrollments"),
           {{QStringLiteral("class_id"), 1}, {QStringLiteral("student_id"), 1}}, unique);
    create(QStringLiteral("enrollments"), {{QStringLiteral("student_id"), 1}});
    create(QStringLiteral("enrollments"), {{QStringLiteral("center_id"), 1}});
    create(QStringLiteral("lessons"),
           {{QStringLiteral("class_id"), 1},
            {QStringLiteral("date"), 1},
            {QStringLiteral("start"), 1}},
           unique);
    create(QStringLiteral("lessons"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("date"), 1}});
    create(QStringLiteral("lessons"), {{QStringLiteral("attendance.student_id"), 1}});
    // One bill per student, class and month, also when installations make a month at once.
    create(QStringLiteral("tuition_bills"),
           {{QStringLiteral("class_id"), 1},
            {QStringLiteral("student_id"), 1},
            {QStringLiteral("month"), 1}},
           unique);
    create(QStringLiteral("tuition_bills"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("month"), 1}});
    create(QStringLiteral("tuition_bills"), {{QStringLiteral("student_id"), 1}});
    create(QStringLiteral("receipts"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("number"), 1}}, unique);
    create(QStringLiteral("receipts"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("paid_at"), 1}});
    create(QStringLiteral("receipts"), {{QStringLiteral("lines.bill_id"), 1}});
    // Money: one rate per teacher and class (a null class is the default), one payslip per
    // teacher and month, and the period reads of the cash book by center and day.
    create(QStringLiteral("pay_rates"),
           {{QStringLiteral("teacher_id"), 1}, {QStringLiteral("class_id"), 1}}, unique);
    create(QStringLiteral("pay_rates"), {{QStringLiteral("center_id"), 1}});
    create(QStringLiteral("payslips"),
           {{QStringLiteral("teacher_id"), 1}, {QStringLiteral("month"), 1}}, unique);
    create(QStringLiteral("payslips"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("month"), 1}});
    create(QStringLiteral("payslips"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("paid_at"), 1}});
    create(QStringLiteral("cash_entries"),
           {{QStringLiteral("center_id"), 1}, {QStringLiteral("date"), 1}});
    // One receiving account per center, also when two computers store the first one at once.
    create(QStringLiteral("bank_accounts"), {{QStringLiteral("center_id"), 1}}, unique);
    // One document of failed logins per user name, also when installations fail at once.
    create(QStringLiteral("login_attempts"), {{QStringLiteral("username"), 1}}, unique);
}

} // namespace vantora
