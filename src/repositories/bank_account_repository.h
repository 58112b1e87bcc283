#pragma once

#include "repositories/base_repository.h"

namespace vantora {

// One receiving account per center (unique center_id); each change raises its revision.
class BankAccountRepository : public BaseRepository
{
public:
    BankAccountRepository()
        : BaseRepository(QStringLiteral("bank_accounts"))
    {}

    std::optional<store::Document> find_for_center(const QString &center_id) const;
    // The fields set and the revision raised, only while the stored revision is the expected
    // one; the document after the change, none when another save came first.
    std::optional<store::Document> update_if_revision(const QString &center_id,
                                                      std::int64_t revision,
                                                      const store::Document &fields) const;
};

} // namespace vantora
