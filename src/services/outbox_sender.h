#pragma once

#include "repositories/message_repository.h"
#include "services/actor.h"
#include "services/message_settings_service.h"
#include "utils/result.h"
#include "utils/smtp_sender.h"

#include <functional>
#include <optional>

namespace vantora {

// Sends the queued messages of the actor's center, from the thread it runs on (a background
// worker with its own client). Each message is claimed "sending" by one conditional update
// first, so that an installation sending at the same time never sends it too; its outcome is
// written only over that claim.
class OutboxSender
{
public:
    // The file a message carries (a tuition notice's PDF), made by the documents room.
    using AttachmentMaker =
        std::function<ResultWith<MailAttachment>(const store::Document &message, const Actor &)>;

    explicit OutboxSender(Actor actor, AttachmentMaker attachments = {});

    struct Outcome
    {
        int sent = 0;
        int failed = 0;
    };
    // Until nothing is queued or `keep_going` says stop (asked between messages and while
    // waiting), at most the center's number of messages a minute when paced.
    Outcome send_all(const std::function<bool(const Outcome &)> &keep_going, bool paced = true);
    // One queued message: sent (true), failed (false), or none waiting.
    std::optional<bool> send_one();

private:
    Result _deliver(const store::Document &message);

    Actor actor_;
    AttachmentMaker attachments_;
    MessageRepository messages_;
    std::optional<models::MessageSettingsData> settings_;
};

} // namespace vantora
