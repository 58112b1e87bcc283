#pragma once

#include "services/center_service.h"
#include "services/user_service.h"
#include "store/document.h"
#include "views/page.h"
#include "widgets/message_box.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vantora {

class AuthService;

// What CreateCenterDialog hands to CenterService::create_center.
struct NewCenterData
{
    QString name;
    QString code;
    QString address;
    QString phone;
    QString email;
    QString admin_full_name;
    QString admin_username;
    QString admin_password;
};

// A new center together with its administrator account; the service judges the values.
class CreateCenterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CreateCenterDialog(QWidget *parent = nullptr);

    // Texts trimmed except the password.
    NewCenterData get_data() const;

private:
    QLineEdit *name_;
    QLineEdit *code_;
    QLineEdit *address_;
    QLineEdit *phone_;
    QLineEdit *email_;
    QLineEdit *admin_full_name_;
    QLineEdit *admin_username_;
    QLineEdit *admin_password_;
};

// The system administrator's list of centers, where centers and their administrators are
// created, edited, locked and deleted.
class CentersView : public Page
{
    Q_OBJECT

public:
    explicit CentersView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void open_record(const QString &id) override;
    // The create flow, for a system administrator only (both create buttons lead here).
    void open_create_dialog();

private:
    bool _is_super_admin() const;
    void _fill_row(int row, const store::Document &center,
                   const std::optional<store::Document> &admin);
    void _edit_center(const store::Document &center);
    void _add_admin(const store::Document &center);
    void _edit_admin(const store::Document &admin);
    void _toggle_lock(const QString &center_id);
    void _delete_center(const store::Document &center);
    // Shows the outcome and reloads the list after a success.
    template <class R> void _report(const R &result)
    {
        if (show_result(this, result))
            refresh();
    }

    AuthService &auth_;
    CenterService center_service_;
    UserService user_service_;
    QPushButton *create_button_;
    QWidget *empty_state_;
    QTableWidget *table_;
};

} // namespace vantora
