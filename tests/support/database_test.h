#pragma once

#include "support/test_server.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantora::testing {

// Each test gets a fresh database on the test server and a temporary BASE_DIR; the process's
// connection is reset before and after.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the settings at another database or URI options for the rest of the test.
    void use_database(TestServer::Topology topology, const QString &options = {});

    QString database_name_;
    QTemporaryDir base_dir_;
};

// A temporary BASE_DIR for tests without a database.
class BaseDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    QTemporaryDir base_dir_;
};

} // namespace vantora::testing
