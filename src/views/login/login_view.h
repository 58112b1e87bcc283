#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vantora {

class AuthService;

// The split-screen login: brand panel on the left, the login form centred on the right.
class LoginView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FORM_WIDTH = 400;
    static constexpr int FIELD_SPACING = 6;
    static constexpr int GROUP_SPACING = 20;

    explicit LoginView(AuthService &auth, QWidget *parent = nullptr);

    void clear_fields();
    void set_focus();

Q_SIGNALS:
    void login_success();

private:
    QWidget *_build_left_panel();
    QWidget *_build_right_panel();
    void _on_login();

    AuthService &auth_;
    QLineEdit *username_input_ = nullptr;
    QLineEdit *password_input_ = nullptr;
};

} // namespace vantora
