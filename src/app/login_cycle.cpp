#include "app/login_cycle.h"

#include "app/splash_screen.h"
#include "config/database.h"

namespace vantora {

// Until the login screen exists, start-up ends once the database is ready.
int run_login_cycle(QApplication &, SplashScreen &splash)
{
    splash.close();
    close_connection();
    return 0;
}

} // namespace vantora
