#include "app/splash_screen.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace vantora {

SplashScreen::SplashScreen()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QSplashScreen { background: #FFFFFF; color: #0F172A; border: 1px solid #E2E8F0;"
                  " font-size: 14px; padding: 24px; }"_s);
    QFont font(u"Segoe UI"_s, 11);
    font.setBold(true);
    setFont(font);
    resize(460, 180);
    // QSplashScreen centres itself for the size of its pixmap, which it has none of.
    if (const QScreen *shown_on = screen())
        move(shown_on->availableGeometry().center() - rect().center());
}

void SplashScreen::show_step(const QString &message)
{
    showMessage(message, Qt::AlignCenter, Qt::black);
    QApplication::processEvents();
}

} // namespace vantora
