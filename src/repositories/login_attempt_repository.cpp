/*
 * Stores and reads password checks by user name, and fetches the matching account along with them.
 * The calls that take a name build their filter with one helper, so a check is found under the
 * same normalised spelling it was stored with. Taking a check inserts a document for one place in
 * one round, and the unique index settles who gets it; the remaining writes only delete such
 * documents.
 */
#include "repositories/login_attempt_repository.h"

#include "models/user.h"
#include "store/database_error.h"

using namespace Qt::StringLiterals;

namespace vantora {

using store::Array;
using store::Document;

namespace {
// Marks the account among the lookup's results; removed before it is returned.
const QString USER_MARK = u"_login_user"_s;

Document name_filter(const QString &username)
{
    return {{u"username"_s, models::normalized_username(username)}};
}
} // namespace

LoginAttemptRepository::Lookup LoginAttemptRepository::find_with_user(const QString &username) const
{
    // The same filter runs on both collections, so the account is found only if its stored user
    // name is in the normalised form too.
    const Document match{{u"$match"_s, name_filter(username)}};
    const Array pipeline{
        match,
        Document{{u"$unionWith"_s,
                  Document{{u"coll"_s, u"users"_s},
                           {u"pipeline"_s,
                            Array{match, Document{{u"$limit"_s, 1}},
                                  Document{{u"$addFields"_s, Document{{USER_MARK, true}}}}}}}}}};
    Lookup found;
    for (Document &document : collection().aggregate(pipeline)) {
        // Both collections' documents come back in one list; the mark, added only in the "users"
        // branch, tells them apart whatever their order.
        if (document.contains(USER_MARK)) {
            document.remove(USER_MARK);
            found.user = std::move(document);
        } else {
            found.checks.push_back(std::move(document));
        }
    }
    return found;
}

std::vector<Document> LoginAttemptRepository::find_checks(const QString &username) const
{
    return collection().find(name_filter(username));
}

bool LoginAttemptRepository::take(const QString &username, std::int64_t round, std::int64_t slot,
                                  const store::DateTime &at) const
{
    Document check = name_filter(username);
    check.set(u"round"_s, round);
    check.set(u"slot"_s, slot);
    check.set(u"at"_s, at);
    try {
        // No read comes first, because the insert is the test: of two callers asking for round 3,
        // slot 2 at once, one gets true and the other false.
        collection().insert_one(check);
        return true;
    } catch (const store::DatabaseError &error) {
        // The unique index: another installation took this place first.
        if (error.kind() == store::DatabaseError::Kind::duplicate_key)
            return false;
        throw;
    }
}

void LoginAttemptRepository::drop_rounds_before(const QString &username, std::int64_t round) const
{
    Document filter = name_filter(username);
    // Strictly less: with round 5, rounds up to 4 go and round 5 stays.
    filter.set(u"round"_s, Document{{u"$lt"_s, round}});
    collection().delete_many(filter);
}

void LoginAttemptRepository::give_back(const QString &username, std::int64_t round,
                                       std::int64_t slot) const
{
    Document filter = name_filter(username);
    filter.set(u"round"_s, round);
    filter.set(u"slot"_s, slot);
    collection().delete_many(filter);
}

void LoginAttemptRepository::clear(const QString &username) const
{
    collection().delete_many(name_filter(username));
}

std::vector<Document> LoginAttemptRepository::find_since(const store::DateTime &since) const
{
    return collection().find({{u"at"_s, Document{{u"$gt"_s, since}}}});
}

} // namespace vantora
