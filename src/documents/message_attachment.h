#pragma once

#include "services/actor.h"
#include "store/document.h"
#include "utils/result.h"
#include "utils/smtp_sender.h"

namespace vantora::documents {

// The PDF a queued message carries, made when it is sent (so it says what is owed then): a
// tuition notice of its student and month, with the QR code of what is left, or the student's
// report card of its class and month.
ResultWith<MailAttachment> message_attachment(const store::Document &message, const Actor &actor);

} // namespace vantora::documents
