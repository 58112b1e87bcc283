#pragma once

#include "models/user.h"
#include "repositories/user_repository.h"
#include "services/auth_service.h"
#include "support/database_test.h"
#include "support/test_accounts.h"

#include <QStringList>

#include <optional>

namespace vantora::testing {

// A fresh database with one account logged in through the real AuthService. The account's hash
// is a precomputed bcrypt hash of cost 4, so logging in costs next to nothing.
class SignedInTest : public DatabaseTest
{
protected:
    static inline const QString CENTER_ID = QStringLiteral("0123456789abcdef01234567");

    void SetUp() override
    {
        DatabaseTest::SetUp();
        auth_.emplace();
    }
    void TearDown() override
    {
        auth_.reset();
        DatabaseTest::TearDown();
    }

    // An empty full name is stored as a missing key.
    void sign_in(const QString &role, const QStringList &permissions = {},
                 const QString &full_name = QStringLiteral("Nguyễn Văn An"))
    {
        const bool super_admin = role == QStringLiteral("SUPER_ADMIN");
        store::Document user =
            models::build_user_doc(QStringLiteral("nguoidung"), TEST_PASSWORD_HASH, full_name, role,
                                   super_admin ? QString() : CENTER_ID, {}, permissions);
        if (full_name.isEmpty())
            user.remove(QStringLiteral("full_name"));
        UserRepository().insert(user);
        const Result login = auth_->login(QStringLiteral("nguoidung"), TEST_PASSWORD);
        ASSERT_TRUE(login.ok) << login.message.toStdString();
    }

    std::optional<AuthService> auth_;
};

} // namespace vantora::testing
