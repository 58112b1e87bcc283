#pragma once

#include "store/document.h"
#include "utils/constants.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;
class QLineEdit;

namespace vantora {

class AuthService;
class StaffPermissionGroup;

// What CreateUserDialog hands to UserService::create_user, argument by argument.
struct NewUserData
{
    QString full_name;
    QString username;
    QString password;
    QString email;
    UserRole role = UserRole::TEACHER;
    QString center_id;
    QStringList permissions;
};

// Collects a new account; the service judges it after the dialog has closed.
class CreateUserDialog : public QDialog
{
    Q_OBJECT

public:
    CreateUserDialog(std::optional<UserRole> actor_role, const QString &center_id = {},
                     const QString &center_name = {}, QWidget *parent = nullptr);

    // Texts trimmed except the password; permissions only for a staff account.
    NewUserData get_data() const;

private:
    std::optional<UserRole> _selected_role() const;
    void _update_permission_visibility();

    std::optional<UserRole> actor_role_;
    QString center_id_;
    QLineEdit *full_name_;
    QLineEdit *username_;
    QLineEdit *password_;
    QLineEdit *email_;
    // Only when the actor may create more than one role.
    QComboBox *role_ = nullptr;
    StaffPermissionGroup *permissions_;
};

// Name, e-mail and, for a staff account, permissions; user name and role stay as they are.
class EditUserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditUserDialog(const store::Document &user, QWidget *parent = nullptr);

    // The updates for UserService::update_user: full_name and email trimmed, plus permissions
    // for a staff account.
    store::Document get_data() const;

private:
    QLineEdit *full_name_;
    QLineEdit *email_;
    StaffPermissionGroup *permissions_ = nullptr;
};

// Stays open until the two fields agree and the password is long enough.
class ResetPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ResetPasswordDialog(const QString &username, QWidget *parent = nullptr);

    // Exactly as typed.
    QString get_password() const;

private:
    void _on_confirm();

    QLineEdit *password_;
    QLineEdit *confirmation_;
};

// The signed-in user's own password. Stays open until AuthService accepts the change.
class ChangePasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChangePasswordDialog(AuthService &auth, QWidget *parent = nullptr);

private:
    void _on_confirm();

    AuthService &auth_;
    QLineEdit *current_;
    QLineEdit *password_;
    QLineEdit *confirmation_;
};

} // namespace vantora
