#pragma once

#include <QObject>
#include <QTimer>

namespace vantora::bench {

// Ends the start-up's event loop as soon as the login screen has been shown, so that start-up
// can be timed from the first step to the login screen.
class LoginScreenWatcher : public QObject
{
    Q_OBJECT
public:
    LoginScreenWatcher();
    ~LoginScreenWatcher() override;

    void arm() { quit_timer_.stop(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // quit() only ends a running loop; repeating it covers events processed before exec().
    QTimer quit_timer_;
};

} // namespace vantora::bench
