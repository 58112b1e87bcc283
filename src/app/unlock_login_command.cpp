/*
 * Finds the unlock option on the command line and carries it out as a console dialogue. Every
 * check comes before the first change: a usable name, a configured connection string, the same
 * string typed in, then a reachable database. The exit status is 2 for a missing name, 1 for a
 * refused or failed check and 0 once the name is unlocked.
 */
#include "app/unlock_login_command.h"

#include "config/database.h"
#include "config/settings.h"
#include "models/user.h"
#include "services/audit_service.h"
#include "services/login_throttle.h"

using namespace Qt::StringLiterals;

namespace vantora {

std::optional<QString> unlock_login_option(int argc, char **argv)
{
    // Starts at 1 to skip the program name. With "--unlock-login an", argc is 3 and i + 1 = 2
    // gives "an"; without the name argc is 2 and the result is an empty string, not nullopt.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--unlock-login")
            return i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
    return std::nullopt;
}

int run_unlock_login(const QString &name, QTextStream &in, QTextStream &out)
{
    const QString username = models::normalized_username(name);
    if (username.isEmpty()) {
        out << u"Cách dùng: vantora --unlock-login <tên đăng nhập>"_s << Qt::endl;
        return 2;
    }
    const QString configured = settings().mongodb_uri;
    // Must precede the comparison below: an empty configured string would match an empty input
    // line.
    if (configured.isEmpty()) {
        out << u"Chưa cấu hình MONGODB_URI trong file .env."_s << Qt::endl;
        return 1;
    }
    out << u"Mở khóa đăng nhập tài khoản %1.\nNhập chuỗi kết nối MONGODB_URI (như trong file .env): "_s
               .arg(username)
        << Qt::flush;
    if (clean_setting(in.readLine()) != configured) {
        out << u"Chuỗi kết nối không đúng với cấu hình. Không mở khóa."_s << Qt::endl;
        return 1;
    }
    const Result connection = check_connection();
    if (!connection.ok) {
        out << connection.message << Qt::endl;
        return 1;
    }
    // The audit entry is written only after clear has returned, so a failed unlock is not recorded
    // as done.
    LoginThrottle().clear(username);
    AuditService().log({}, u"Dòng lệnh (--unlock-login)"_s, u"Mở khóa đăng nhập %1"_s.arg(username),
                       u"users"_s);
    close_connection();
    out << u"Đã mở khóa đăng nhập tài khoản %1."_s.arg(username) << Qt::endl;
    return 0;
}

} // namespace vantora
