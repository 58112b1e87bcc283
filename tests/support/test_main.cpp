#include "support/test_server.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {
class StopServers : public ::testing::Environment
{
public:
    void TearDown() override { vantora::testing::TestServer::stop_all(); }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new StopServers);
    return RUN_ALL_TESTS();
}
