#pragma once

#include "services/settings_service.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QDate;
class QStackedWidget;

namespace vantora {

class AuthService;
class Header;
class Page;
class Sidebar;

// The window a user works in after logging in: sidebar, header and one page per menu key.
// A new one is built for every login; logging out or closing it emits logged_out once.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    struct PageRegistration
    {
        QString key;
        std::function<Page *(AuthService &)> create;
    };

    // The screens' pages in stack order; the placeholder pages follow them.
    static const QList<PageRegistration> &screen_pages();

    explicit MainWindow(AuthService &auth, QWidget *parent = nullptr);
    // With another set of screen pages (tests register stand-ins).
    MainWindow(AuthService &auth, const QList<PageRegistration> &pages, QWidget *parent = nullptr);

    // False (after telling the user why) when no data folder is configured; the caller then
    // closes the window. Otherwise shows the dashboard.
    bool initialize();
    // Shows the window at the size and place it was left on this computer, maximized the first
    // time; closing it keeps them.
    void show_where_left();
    // Reloads the key's page when it reloads on each visit, shows it and titles the header.
    // A key without a page is ignored.
    void navigate_to(const QString &key);
    // Goes to the page and shows the record there (a search result).
    void open_record(const QString &key, const QString &id);

    // The menu label of the key, or the key itself when the menu has none.
    static QString page_title(const QString &key);

    Page *page(const QString &key) const { return pages_.value(key); }
    Page *current_page() const;
    Header *header() const { return header_; }
    Sidebar *sidebar() const { return sidebar_; }

Q_SIGNALS:
    void logged_out();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void _build_pages(const QList<PageRegistration> &pages);
    void _add_page(const QString &key, Page *page);
    void _on_logout();
    void _on_search(const QString &keyword);
    void _on_create_center();
    void _open_attendance(const QString &class_id, const QDate &day, const QString &start);

    AuthService &auth_;
    SettingsService settings_;
    QHash<QString, Page *> pages_;
    QStackedWidget *stack_ = nullptr;
    Header *header_ = nullptr;
    Sidebar *sidebar_ = nullptr;
    // Set by the logout button so that the close it triggers does not log out a second time.
    bool logging_out_ = false;
};

} // namespace vantora
