#pragma once

#include "repositories/center_document_repository.h"

namespace vantora {

// One document of message settings per center (unique center_id); each save raises its revision.
class MessageSettingsRepository : public CenterDocumentRepository
{
public:
    MessageSettingsRepository()
        : CenterDocumentRepository(QStringLiteral("message_settings"))
    {}
};

} // namespace vantora
