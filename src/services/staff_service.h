#pragma once

#include "models/staff_record.h"
#include "repositories/staff_record_repository.h"
#include "repositories/user_repository.h"
#include "services/actor.h"
#include "services/audit_service.h"
#include "store/document.h"
#include "utils/result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantora {

// The "Hồ sơ" tab: the center's records and the accounts that have none yet ("Chưa có hồ sơ").
struct StaffList
{
    std::vector<store::Document> records;
    std::vector<store::Document> accounts_without_record; // by name
};

// A record as its dialog edits it, with the revision its save is checked against.
struct StaffRecordDetails
{
    store::Document record;
    std::int64_t revision = 1;
};

// People working at a center ("Nhân sự"): the center's administrator only, the key cannot be
// granted. Another center's record is "not found".
class StaffService
{
public:
    static const QString NOT_FOUND;
    static const QString CHANGED_ELSEWHERE;
    static const QString ACCOUNT_TAKEN;

    static bool can_manage(const Actor &actor);
    static std::optional<QString> validate(const models::StaffRecordData &data);
    // A new record's values taken from an account: the name, phone, e-mail and link.
    static models::StaffRecordData record_from_account(const store::Document &user);

    // `record_id` may be chosen beforehand (a retry then finds its own write); the value is the
    // id. Two installations linking one account at once: one is refused.
    ResultWith<QString> create_record(const models::StaffRecordData &data, const Actor &actor,
                                      const QString &record_id = {});
    // Refused when another installation changed the record since `revision` was read.
    Result update_record(const QString &record_id, const models::StaffRecordData &data,
                         std::int64_t revision, const Actor &actor);
    // A record nobody was paid on goes; one with payslips stays, marked left from its end day
    // (or the server's today).
    Result remove_record(const QString &record_id, const Actor &actor);

    // Two round trips whatever the number of people.
    ResultWith<StaffList> list(const Actor &actor) const;
    ResultWith<StaffRecordDetails> get_record(const QString &record_id, const Actor &actor) const;

private:
    std::optional<store::Document> _find_own(const QString &record_id, const Actor &actor) const;
    // The account must be one of the center's and have no other record.
    std::optional<QString> _check_account(const QString &user_id, const QString &record_id,
                                          const Actor &actor) const;
    void _audit(const Actor &actor, const QString &action, const QString &record_id);

    StaffRecordRepository records_;
    StaffPayslipRepository payslips_;
    UserRepository users_;
    AuditService audit_;
};

} // namespace vantora
