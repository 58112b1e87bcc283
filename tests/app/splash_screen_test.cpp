/*
 * Checks that the splash screen has its fixed size and is centred in the available area of its
 * screen once shown.
 */
#include "app/splash_screen.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace vantora {
namespace {

TEST(SplashScreenTest, IsCentredOnTheScreen)
{
    SplashScreen splash;
    splash.show();
    ASSERT_NE(splash.screen(), nullptr);
    EXPECT_EQ(splash.size(), QSize(460, 180));
    EXPECT_EQ(splash.geometry().center(), splash.screen()->availableGeometry().center());
}

} // namespace
} // namespace vantora
