#pragma once

#include "store/document.h"

#include <QDialog>
#include <QString>

class QLineEdit;

namespace vantora {

// A center's basic contact data; the code is shown but cannot be changed.
class EditCenterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditCenterDialog(const store::Document &center, QWidget *parent = nullptr);

    // name, address, phone and email, trimmed: the updates for CenterService::update_center.
    store::Document get_data() const;

private:
    QLineEdit *name_;
    QLineEdit *address_;
    QLineEdit *phone_;
    QLineEdit *email_;
};

// What AddCenterAdminDialog collects for UserService::create_user.
struct CenterAdminData
{
    QString full_name;
    QString username;
    QString email;
    QString password;
};

// The administrator account for a center that has none.
class AddCenterAdminDialog : public QDialog
{
    Q_OBJECT

public:
    AddCenterAdminDialog(const QString &center_name, const QString &center_code,
                         QWidget *parent = nullptr);

    // Texts trimmed except the password.
    CenterAdminData get_data() const;

private:
    QLineEdit *full_name_;
    QLineEdit *username_;
    QLineEdit *password_;
    QLineEdit *email_;
};

} // namespace vantora
