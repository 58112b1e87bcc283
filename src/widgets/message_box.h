#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

namespace vantora {

// Every box of the program goes through one presenter so tests can record and answer them.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual void show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &message) = 0;
    // Yes/No question whose default and escape answer is No.
    virtual bool ask(QWidget *parent, const QString &title, const QString &message) = 0;
};

// Installs a presenter (nullptr restores the QMessageBox one); returns the previous one.
std::unique_ptr<MessagePresenter> set_message_presenter(std::unique_ptr<MessagePresenter> presenter);
MessagePresenter &message_presenter();

void show_info(QWidget *parent, const QString &title, const QString &message);
void show_warning(QWidget *parent, const QString &title, const QString &message);
void show_error(QWidget *parent, const QString &title, const QString &message);
bool confirm(QWidget *parent, const QString &title, const QString &message);

// A service's outcome with its message unchanged: "Thành công" on success, a "Lỗi" warning
// otherwise. Returns whether it succeeded.
bool show_result(QWidget *parent, bool ok, const QString &message);
// For Result and ResultWith<T>.
template <class R> bool show_result(QWidget *parent, const R &result)
{
    return show_result(parent, result.ok, result.message);
}

} // namespace vantora
