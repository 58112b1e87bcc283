#pragma once

#include <QSplashScreen>

namespace vantora {

// The start-up splash: no image, a white card with the current step's message centred.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT
public:
    SplashScreen();
    // Shows the message and paints it before the caller blocks.
    void show_step(const QString &message);
};

} // namespace vantora
