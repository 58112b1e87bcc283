#pragma once

#include <QApplication>

namespace vantora {

// Routes any exception that escapes an event handler to the unhandled-error handler instead of
// letting it take the process down, and a database error to the connection box over the window
// the user works in; sets how every form field takes input and puts Qt's own texts (buttons,
// dialogs, menus, the calendar) in Vietnamese.
class VantoraApplication : public QApplication
{
    Q_OBJECT
public:
    VantoraApplication(int &argc, char **argv);
    ~VantoraApplication() override;
    bool notify(QObject *receiver, QEvent *event) override;
};

// Installs the handler's user-facing half (box titled "Lỗi khởi động", then quit with 0) and
// std::set_terminate for errors that no event handler sees.
void install_unhandled_error_handler(int argc, char **argv);

} // namespace vantora
