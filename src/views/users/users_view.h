#pragma once

#include "services/center_service.h"
#include "services/user_service.h"
#include "store/document.h"
#include "views/page.h"
#include "widgets/message_box.h"

#include <QSet>
#include <QStringList>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vantora {

class ActionCell;
class AuthService;

// The accounts page: the system administrator's read-only overview of all accounts, or a center
// administrator's list of the center's own teachers, accountants and staff.
class UsersView : public Page
{
    Q_OBJECT

public:
    explicit UsersView(AuthService &auth, QWidget *parent = nullptr);

    bool reloads_on_visit() const override { return true; }
    void refresh() override;
    void open_record(const QString &id) override;
    // The global search's entry: the role filter back at "Tất cả", shown by the next refresh()
    // (the main window's navigation), so that the list is read once.
    void reset_filter();

private:
    enum class Mode { none, overview, center };

    void _set_columns(const QStringList &headers);
    // Narrows the held overview by the selected role without reading the database again.
    void _apply_filter();
    void _fill_table(const std::vector<store::Document> &users);
    ActionCell *_make_actions(const store::Document &user, bool login_locked);
    ActionCell *_make_unlock_only(const store::Document &user);
    void _unlock_login(const store::Document &user);
    void _create_user();
    void _edit_user(const store::Document &user);
    void _change_password(const store::Document &user);
    void _toggle_active(const store::Document &user);
    // Shows the outcome and, when it succeeded and `reload` is set, reloads the page.
    template <class R> void _report(const R &result, bool reload = true)
    {
        if (show_result(this, result) && reload)
            refresh();
    }

    AuthService &auth_;
    UserService user_service_;
    CenterService center_service_;
    Mode mode_ = Mode::none;
    std::vector<store::Document> overview_;
    QSet<QString> locked_logins_; // user names that failed logins lock
    QLabel *title_;
    QLabel *subtitle_;
    QComboBox *role_filter_;
    QPushButton *create_button_;
    QTableWidget *table_;
};

} // namespace vantora
