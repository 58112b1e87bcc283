#pragma once

#include "repositories/center_document_repository.h"

namespace vantora {

// One receiving account per center (unique center_id); each change raises its revision.
class BankAccountRepository : public CenterDocumentRepository
{
public:
    BankAccountRepository()
        : CenterDocumentRepository(QStringLiteral("bank_accounts"))
    {}
};

} // namespace vantora
