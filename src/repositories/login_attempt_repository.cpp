/*
 * Counts password checks per user name with single conditional writes, so installations sharing
 * the database cannot both act on the same stored state. A check is taken in one of three ways: an
 * insert when the name has no document, an increment while the current window has room, or a reset
 * once the window is over and no lock holds. An empty or false result means the condition did not
 * hold at the moment of the write and nothing was written. Every query goes through the normalized
 * name, so spellings that normalize alike share one count.
 */
#include "repositories/login_attempt_repository.h"

#include "models/user.h"
#include "store/database_error.h"

using namespace Qt::StringLiterals;

namespace vantora {

using store::Array;
using store::Document;

namespace {
// Marks the attempts among the lookup's results; removed before they are returned.
const QString ATTEMPTS_MARK = u"_login_attempts"_s;

// take_first also uses this as the start of the document it inserts, so the stored name has the
// same form that later filters look for.
Document name_filter(const QString &username)
{
    return {{u"username"_s, models::normalized_username(username)}};
}

// Starts at 1, not 0, because the check being taken is already counted. Insert and reset share it,
// so both begin a window the same way.
Document a_new_count(const store::DateTime &at)
{
    return {{u"failures"_s, 1}, {u"first_failed_at"_s, at}, {u"last_failed_at"_s, at}};
}
} // namespace

LoginAttemptRepository::Lookup LoginAttemptRepository::find_with_user(const QString &username) const
{
    // The same two stages run on both collections, so an account is found only if its stored name
    // is in normalized form.
    const Document match{{u"$match"_s, name_filter(username)}};
    const Document first_only{{u"$limit"_s, 1}};
    // The mark is added before the union, so it lands on the attempts document only. After the
    // union it would be on the user as well, and the two could not be told apart.
    const Array pipeline{
        match, first_only, Document{{u"$addFields"_s, Document{{ATTEMPTS_MARK, true}}}},
        Document{{u"$unionWith"_s,
                  Document{{u"coll"_s, u"users"_s}, {u"pipeline"_s, Array{match, first_only}}}}}};
    // Up to two documents arrive, and a side that was not found stays empty.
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

std::optional<Document> LoginAttemptRepository::find_attempts(const QString &username) const
{
    return collection().find_one(name_filter(username));
}

bool LoginAttemptRepository::take_first(const QString &username, const store::DateTime &at) const
{
    Document first = name_filter(username);
    const Document count = a_new_count(at);
    for (std::size_t i = 0; i < count.size(); ++i)
        first.set(count.key_at(i), count.value_at(i));
    try {
        collection().insert_one(first);
        return true;
    } catch (const store::DatabaseError &error) {
        // The unique index: another installation counted the name first.
        if (error.kind() == store::DatabaseError::Kind::duplicate_key)
            return false;
        // Other errors say nothing about whether the name was counted, so they go to the caller
        // instead of becoming false.
        throw;
    }
}

std::optional<Document> LoginAttemptRepository::take_next(const QString &username,
                                                          std::int64_t limit,
                                                          const store::DateTime &window_start,
                                                          const store::DateTime &at) const
{
    // With a limit of 5, a stored count of 4 matches and becomes 5, and the next call matches
    // nothing. The first time is left alone, so further failures do not prolong the window.
    Document filter = name_filter(username);
    filter.set(u"failures"_s, Document{{u"$lt"_s, limit}});
    filter.set(u"first_failed_at"_s, Document{{u"$gt"_s, window_start}});
    return collection().find_one_and_update(filter,
                                            {{u"$inc"_s, Document{{u"failures"_s, 1}}},
                                             {u"$set"_s, Document{{u"last_failed_at"_s, at}}}},
                                            {.upsert = false, .return_new = true});
}

std::optional<Document> LoginAttemptRepository::take_anew(const QString &username,
                                                          std::int64_t limit,
                                                          const store::DateTime &window_start,
                                                          const store::DateTime &lock_start,
                                                          const store::DateTime &at) const
{
    // With a limit of 5, an old window holding 3 failures is reset to 1, while one holding 5 is
    // reset only if its last failure is no later than lock_start.
    Document filter = name_filter(username);
    filter.set(u"first_failed_at"_s, Document{{u"$lte"_s, window_start}});
    filter.set(u"$or"_s, Array{Document{{u"failures"_s, Document{{u"$lt"_s, limit}}}},
                               Document{{u"last_failed_at"_s, Document{{u"$lte"_s, lock_start}}}}});
    return collection().find_one_and_update(filter, {{u"$set"_s, a_new_count(at)}},
                                            {.upsert = false, .return_new = true});
}

void LoginAttemptRepository::give_back(const QString &username) const
{
    Document filter = name_filter(username);
    // Keeps the count from going below zero; a name without a document is left without one.
    filter.set(u"failures"_s, Document{{u"$gt"_s, 0}});
    collection().update_many(filter, {{u"$inc"_s, Document{{u"failures"_s, -1}}}});
}

void LoginAttemptRepository::clear(const QString &username) const
{
    collection().delete_many(name_filter(username));
}

// The names come back normalized, not as the caller spelled them, so compare them in that form.
QStringList LoginAttemptRepository::locked_among(const QStringList &usernames, std::int64_t limit,
                                                 const store::DateTime &lock_start) const
{
    if (usernames.isEmpty())
        return {};
    Array names;
    for (const QString &name : usernames)
        names.push_back(models::normalized_username(name));
    QStringList locked;
    // The strict comparison with lock_start is the opposite of the one in take_anew: a last
    // failure exactly at lock_start no longer locks the name in either.
    for (const Document &attempts :
         collection().find({{u"username"_s, Document{{u"$in"_s, names}}},
                            {u"failures"_s, Document{{u"$gte"_s, limit}}},
                            {u"last_failed_at"_s, Document{{u"$gt"_s, lock_start}}}},
                           {.sort = {}, .skip = 0, .limit = 0, .projection = {{u"username"_s, 1}}}))
        locked << attempts.text(u"username"_s);
    return locked;
}

} // namespace vantora
