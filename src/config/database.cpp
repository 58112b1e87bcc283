#include "config/database.h"

#include "config/settings.h"
#include "store/database_error.h"
#include "store/driver.h"

#include <QLoggingCategory>

#include <optional>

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

Result unexpected_error(const QString &text)
{
    qCCritical(lcDatabase).noquote() << QStringLiteral("Unexpected database error: %1").arg(text);
    if (is_refused_credentials(text))
        return Result::failure(QStringLiteral(
            "Xác thực MongoDB thất bại.\nVui lòng kiểm tra username/password trong MONGODB_URI "
            "(file .env)."));
    return Result::failure(QStringLiteral("Lỗi cơ sở dữ liệu: %1").arg(text));
}

void create(const store::Database &database, const QString &collection, const store::Document &keys,
            const store::Document &options = {})
{
    database.collection(collection).create_index(keys, options);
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
        state.client.emplace(uri, store::ClientOptions{.server_selection_timeout_ms = 10000,
                                                       .connect_timeout_ms = 10000});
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
    try {
        get_client().database(QStringLiteral("admin")).run_command({{QStringLiteral("ping"), 1}});
        return Result::success(QStringLiteral("Kết nối MongoDB thành công."));
    } catch (const store::DatabaseError &error) {
        if (error.kind() != store::DatabaseError::Kind::connection)
            return unexpected_error(error.message());
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("MongoDB connection failed: %1").arg(error.message());
        return Result::failure(
            QStringLiteral("Không thể kết nối cơ sở dữ liệu. Vui lòng kiểm tra kết nối Internet."));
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
    const store::Database &database = get_database();
    const store::Document unique{{QStringLiteral("unique"), true}};
    create(database, QStringLiteral("users"), {{QStringLiteral("username"), 1}}, unique);
    // Accounts without an e-mail (empty text or no key) stay out of the index and never conflict.
    create(database, QStringLiteral("users"), {{QStringLiteral("email"), 1}},
           {{QStringLiteral("unique"), true},
            {QStringLiteral("partialFilterExpression"),
             store::Document{{QStringLiteral("email"),
                              store::Document{{QStringLiteral("$type"), QStringLiteral("string")},
                                              {QStringLiteral("$gt"), QString()}}}}}});
    create(database, QStringLiteral("users"), {{QStringLiteral("center_id"), 1}});
    create(database, QStringLiteral("centers"), {{QStringLiteral("code"), 1}}, unique);
    create(database, QStringLiteral("files"), {{QStringLiteral("center_id"), 1}});
    create(database, QStringLiteral("files"), {{QStringLiteral("module"), 1}});
    create(database, QStringLiteral("settings"),
           {{QStringLiteral("key"), 1}, {QStringLiteral("center_id"), 1}}, unique);
    create(database, QStringLiteral("audit_logs"), {{QStringLiteral("center_id"), 1}});
    create(database, QStringLiteral("audit_logs"), {{QStringLiteral("created_at"), 1}});
}

} // namespace vantora
