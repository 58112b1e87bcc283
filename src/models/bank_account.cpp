/*
 * Builds the stored form of a center's bank account. bank_account_fields lists the account values
 * once, and build_bank_account_doc lays them over the base fields, so a new account and an update
 * use the same keys.
 */
#include "models/bank_account.h"

#include "models/base.h"

using namespace Qt::StringLiterals;

namespace vantora::models {

store::Document bank_account_fields(const BankAccountData &data, const QString &bank_name)
{
    return {{u"bin"_s, data.bin},
            {u"bank_name"_s, bank_name},
            {u"account_number"_s, data.account_number},
            {u"account_name"_s, data.account_name}};
}

store::Document build_bank_account_doc(const QString &center_id, const BankAccountData &data,
                                       const QString &bank_name)
{
    store::Document doc = base_fields(center_id);
    const store::Document fields = bank_account_fields(data, bank_name);
    for (std::size_t i = 0; i < fields.size(); ++i)
        doc.set(fields.key_at(i), fields.value_at(i));
    // Set only for a new account; bank_account_fields leaves the revision out, so writing those
    // values does not reset it.
    doc.set(u"revision"_s, std::int64_t(1));
    return doc;
}

} // namespace vantora::models
