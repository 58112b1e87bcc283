#include "app/vantora_application.h"
#include "support/test_server.h"
#include "support/tls_server.h"

#include <gtest/gtest.h>

namespace {
class StopServers : public ::testing::Environment
{
public:
    void TearDown() override
    {
        vantora::testing::TlsServer::stop();
        vantora::testing::TestServer::stop_all();
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, so that errors escaping event handlers take the
    // same route as in production.
    vantora::VantoraApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new StopServers);
    return RUN_ALL_TESTS();
}
