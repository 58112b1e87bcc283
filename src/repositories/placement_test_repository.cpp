/*
 * Reads placement tests by time span or by lead, and collects the distinct levels given in a
 * center; it writes nothing. The database sorts the tests, while the levels are only made distinct
 * there and are put in order here.
 */
#include "repositories/placement_test_repository.h"

#include "models/base.h"
#include "utils/text_order.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora {

using store::Document;

std::vector<Document> PlacementTestRepository::find_between(const QString &center_id,
                                                            const QDateTime &from,
                                                            const QDateTime &to) const
{
    // The end is excluded, so a test exactly on the border of two adjoining spans appears in just
    // one. The id fixes the order of tests at the same time.
    return collection().find(
        {{u"center_id"_s, models::to_object_id(center_id)},
         {u"scheduled_at"_s, Document{{u"$gte"_s, store::DateTime::from_qdatetime(from)},
                                      {u"$lt"_s, store::DateTime::from_qdatetime(to)}}}},
        {.sort = {{u"scheduled_at"_s, 1}, {u"_id"_s, 1}}, .skip = 0, .limit = 0, .projection = {}});
}

std::vector<Document> PlacementTestRepository::find_by_lead(const QString &lead_id) const
{
    const auto id = models::to_object_id(lead_id);
    if (!id)
        return {};
    return collection().find(
        {{u"lead_id"_s, *id}},
        {.sort = {{u"scheduled_at"_s, -1}}, .skip = 0, .limit = 0, .projection = {}});
}

QStringList PlacementTestRepository::levels(const QString &center_id) const
{
    // Tests whose level is missing or not a text are left out before grouping, so they do not show
    // up as a level of their own.
    const std::vector<Document> groups = collection().aggregate({
        Document{{u"$match"_s, Document{{u"center_id"_s, models::to_object_id(center_id)},
                                        {u"level"_s, Document{{u"$type"_s, u"string"_s},
                                                              {u"$gt"_s, QString()}}}}}},
        Document{{u"$group"_s, Document{{u"_id"_s, u"$level"_s}}}},
    });
    QStringList found;
    for (const Document &group : groups)
        found << group.get(u"_id"_s).as_text();
    // Groups come back in no particular order, so the sort is needed for a steady list.
    std::sort(found.begin(), found.end(), text_less);
    return found;
}

} // namespace vantora
