#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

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
    // An information box offering the buttons: the index of the one clicked, the first being the
    // default; -1 when closed otherwise. Presenters that answer nothing just show the message.
    virtual int choose(QWidget *parent, const QString &title, const QString &message,
                       const QStringList & /*buttons*/)
    {
        show(parent, QMessageBox::Information, title, message);
        return -1;
    }
};

// Installs a presenter (nullptr restores the QMessageBox one); returns the previous one.
std::unique_ptr<MessagePresenter>
set_message_presenter(std::unique_ptr<MessagePresenter> presenter);
MessagePresenter &message_presenter();

void show_info(QWidget *parent, const QString &title, const QString &message);
void show_warning(QWidget *parent, const QString &title, const QString &message);
void show_error(QWidget *parent, const QString &title, const QString &message);
bool confirm(QWidget *parent, const QString &title, const QString &message);
int choose(QWidget *parent, const QString &title, const QString &message,
           const QStringList &buttons);

// A service's outcome with its message unchanged: "Thành công" on success, a "Lỗi" warning
// otherwise. Returns whether it succeeded.
bool show_result(QWidget *parent, bool ok, const QString &message);
// For Result and ResultWith<T>.
template <class R> bool show_result(QWidget *parent, const R &result)
{
    return show_result(parent, result.ok, result.message);
}

} // namespace vantora
