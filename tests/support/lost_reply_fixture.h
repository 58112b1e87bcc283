#pragma once

#include "store/database_error.h"
#include "support/lost_reply_proxy.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vantora::testing {

// A fixture whose process connection runs through a LostReplyProxy from the end of the base's
// SetUp to its TearDown. `Base` closes what holds the connection in disconnect() and makes it
// anew in reconnect(), as the service fixtures do.
template <class Base> class LostReplyFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        proxy_.emplace(TestServer::get().host_port());
        this->disconnect();
        proxy_->connect_process(this->database_name_);
        this->reconnect();
    }
    void TearDown() override
    {
        this->disconnect();
        proxy_.reset();
        Base::TearDown();
    }

    // The call's answer; nullopt for the connection error a page's handler meets when the reply
    // is lost.
    template <class Call> std::optional<QString> answer(const Call &call)
    {
        try {
            return call().message;
        } catch (const store::DatabaseError &error) {
            EXPECT_EQ(error.kind(), store::DatabaseError::Kind::connection) << error.what();
            return std::nullopt;
        }
    }
    // The answers of the call tried three times, the reply to the command on the collection lost
    // once.
    template <class Call>
    std::vector<std::optional<QString>> tried(const QString &command, const QString &collection,
                                              const Call &call)
    {
        proxy_->lose_reply(command, collection);
        std::vector<std::optional<QString>> answers;
        for (int attempt = 0; attempt < 3; ++attempt)
            answers.push_back(answer(call));
        return answers;
    }

    std::optional<LostReplyProxy> proxy_;
};

} // namespace vantora::testing
