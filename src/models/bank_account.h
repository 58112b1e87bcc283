#pragma once

#include "store/document.h"

#include <QString>

#include <cstdint>

namespace vantora::models {

// The account a center's parents transfer tuition to, one per center.
struct BankAccountData
{
    QString bin;
    QString account_number;
    QString account_name;
};

// A new center's account: base fields, the values and revision 1.
store::Document build_bank_account_doc(const QString &center_id, const BankAccountData &data,
                                       const QString &bank_name);
// The values as $set writes them.
store::Document bank_account_fields(const BankAccountData &data, const QString &bank_name);

} // namespace vantora::models
