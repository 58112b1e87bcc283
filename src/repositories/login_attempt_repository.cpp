#include "repositories/login_attempt_repository.h"

#include "models/user.h"

using namespace Qt::StringLiterals;

namespace vantora {

using store::Array;
using store::Document;

namespace {
// Marks the attempts among the lookup's results; removed before they are returned.
const QString ATTEMPTS_MARK = u"_login_attempts"_s;

Document name_filter(const QString &username)
{
    return {{u"username"_s, models::normalized_username(username)}};
}
} // namespace

LoginAttemptRepository::Lookup LoginAttemptRepository::find_with_user(const QString &username) const
{
    const Document match{{u"$match"_s, name_filter(username)}};
    const Document first_only{{u"$limit"_s, 1}};
    const Array pipeline{
        match, first_only, Document{{u"$addFields"_s, Document{{ATTEMPTS_MARK, true}}}},
        Document{{u"$unionWith"_s,
                  Document{{u"coll"_s, u"users"_s}, {u"pipeline"_s, Array{match, first_only}}}}}};
    Lookup found;
    for (Document &document : collection().aggregate(pipeline)) {
        if (document.contains(ATTEMPTS_MARK)) {
            document.remove(ATTEMPTS_MARK);
            found.attempts = std::move(document);
        } else {
            found.user = std::move(document);
        }
    }
    return found;
}

Document LoginAttemptRepository::count_failure(const QString &username,
                                               const store::DateTime &at) const
{
    const Document update{
        {u"$inc"_s, Document{{u"failures"_s, 1}}},
        {u"$set"_s, Document{{u"last_failed_at"_s, at}}},
        {u"$setOnInsert"_s, Document{{u"first_failed_at"_s, at}}},
    };
    return collection()
        .find_one_and_update(name_filter(username), update, {.upsert = true, .return_new = true})
        .value_or(Document{});
}

bool LoginAttemptRepository::restart_count(const QString &username,
                                           const store::Value &first_failed_at,
                                           const store::DateTime &at) const
{
    Document filter = name_filter(username);
    filter.set(u"first_failed_at"_s, first_failed_at);
    const Document update{
        {u"$set"_s,
         Document{{u"failures"_s, 1}, {u"first_failed_at"_s, at}, {u"last_failed_at"_s, at}}}};
    return collection()
        .find_one_and_update(filter, update, {.upsert = false, .return_new = true})
        .has_value();
}

void LoginAttemptRepository::clear(const QString &username) const
{
    collection().delete_many(name_filter(username));
}

} // namespace vantora
