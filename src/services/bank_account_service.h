#pragma once

#include "models/bank_account.h"
#include "repositories/bank_account_repository.h"
#include "repositories/center_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "utils/result.h"
#include "utils/vietqr.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vantora {

// The receiving account as stored, with the revision a later save must name.
struct BankAccount
{
    QString bin;
    QString bank_name;
    QString account_number;
    QString account_name;
    std::int64_t revision = 0; // 0: none stored yet
};

// The center's receiving bank account, printed on tuition notices and paid by their QR code.
// Everyone holding "tuition" reads it; only the center's administrator and accountants change
// it, since it decides where parents' money goes.
class BankAccountService
{
public:
    static constexpr int MAX_NAME_LENGTH = 50;

    // The center's administrator and accountants.
    static bool can_change(const Actor &actor);

    std::optional<BankAccount> get_account(const Actor &actor) const;
    // revision: the one read with get_account (0 when there was none). A save based on an older
    // reading is refused instead of overwriting what another computer stored meanwhile.
    ResultWith<BankAccount> save_account(const models::BankAccountData &data, std::int64_t revision,
                                         const Actor &actor);
    // What the center information's bank text suggests, for a first account to be typed.
    vietqr::ProposedAccount proposed_account(const Actor &actor) const;

private:
    BankAccountRepository accounts_;
    CenterRepository centers_;
    AuditService audit_;
};

} // namespace vantora
