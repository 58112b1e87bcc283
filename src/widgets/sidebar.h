#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vantora {

class AuthService;
class SidebarButton;

// The dark navigation column: one entry per menu item the logged-in user may open.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    explicit Sidebar(const AuthService &auth, QWidget *parent = nullptr);

    // Stores the key and highlights its entry only; a key without an entry highlights nothing.
    void set_active(const QString &key);
    // Rebuilds the entries for the user logged in now, keeping the active key.
    void refresh();

    const QString &active_key() const { return active_key_; }
    // The current entries in menu order.
    const QList<SidebarButton *> &entries() const { return entries_; }

Q_SIGNALS:
    // After the pressed entry has been made the active one.
    void menu_clicked(const QString &key);

private:
    void _on_entry_pressed(const QString &key);

    const AuthService &auth_;
    QString active_key_ = QStringLiteral("dashboard");
    QList<SidebarButton *> entries_;
    QVBoxLayout *menu_layout_;
};

} // namespace vantora
