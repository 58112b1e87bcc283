#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QLineEdit;

namespace vantora {

class AuthService;

// The bar above the pages: page title, global search, who is logged in, logout.
class Header : public QFrame
{
    Q_OBJECT

public:
    // The user box shows the user logged in at this moment; a new header comes with each login.
    explicit Header(const AuthService &auth, QWidget *parent = nullptr);

    void set_title(const QString &title);
    QString title() const;

Q_SIGNALS:
    // Enter in the search field with a non-blank text; carries the trimmed text.
    void search_requested(const QString &keyword);
    void logout_requested();
    // A click on the user box.
    void change_password_requested();

private:
    void _on_search();

    QLabel *title_;
    QLineEdit *search_;
};

} // namespace vantora
