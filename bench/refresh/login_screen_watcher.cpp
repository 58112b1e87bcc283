/*
 * Watches the events of the whole application and, once a vantora::LoginView is shown, starts a 1
 * ms timer that keeps calling quit() until arm() stops it.
 */
#include "login_screen_watcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace vantora::bench {

LoginScreenWatcher::LoginScreenWatcher()
{
    quit_timer_.setInterval(1);
    connect(&quit_timer_, &QTimer::timeout, qApp, &QCoreApplication::quit);
    qApp->installEventFilter(this);
}

LoginScreenWatcher::~LoginScreenWatcher()
{
    qApp->removeEventFilter(this);
}

bool LoginScreenWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->inherits("vantora::LoginView"))
        quit_timer_.start();
    return QObject::eventFilter(watched, event);
}

} // namespace vantora::bench
