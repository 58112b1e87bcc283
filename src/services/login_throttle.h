#pragma once

#include "repositories/login_attempt_repository.h"
#include "services/audit_service.h"
#include "store/document.h"

#include <QString>

#include <optional>

namespace vantora {

// Counts failed logins per user name in the shared database, so that every installation sees
// one count, and refuses a name that failed too often without its password being checked.
// Unknown names are counted like existing ones, so the refusal reveals nothing about accounts.
class LoginThrottle
{
public:
    // MAX_FAILURES failures within WINDOW_MINUTES lock the name for LOCK_MINUTES after the last.
    static constexpr int MAX_FAILURES = 5;
    static constexpr qint64 WINDOW_MINUTES = 15;
    static constexpr qint64 LOCK_MINUTES = 15;

    // The name's stored failures and its account, in one round trip.
    LoginAttemptRepository::Lookup find_with_user(const QString &username) const;
    // The refusal while the stored failures lock the name, else nothing.
    static std::optional<QString> refusal(const std::optional<store::Document> &attempts);
    // Counts one failed try; the refusal when the name is now locked. The try that locks the
    // name is audited.
    std::optional<QString> record_failure(const QString &username);
    void clear(const QString &username) const;

private:
    LoginAttemptRepository attempts_;
    AuditService audit_;
};

} // namespace vantora
