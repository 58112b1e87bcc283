/*
 * Looks centers up by code or lock state and sets the lock, with codes brought to one form before
 * each comparison.
 */
#include "repositories/center_repository.h"

#include "models/base.h"
#include "utils/clean_text.h"

namespace vantora {

namespace {
QString normalized_code(const QString &code)
{
    return clean_text(code).toUpper();
}
} // namespace

std::optional<store::Document> CenterRepository::find_by_code(const QString &code) const
{
    return find_one({{QStringLiteral("code"), normalized_code(code)}});
}

bool CenterRepository::code_exists(const QString &code, const QString &exclude_id) const
{
    store::Document filter{{QStringLiteral("code"), normalized_code(code)}};
    if (!exclude_id.isEmpty())
        filter.set(QStringLiteral("_id"),
                   store::Document{{QStringLiteral("$ne"), models::to_object_id(exclude_id)}});
    return count(filter) > 0;
}

std::vector<store::Document> CenterRepository::find_active() const
{
    // Matches only a stored false, so a center without the flag is not listed; at most the first
    // 100 by name come back.
    return find_all({{QStringLiteral("is_locked"), false}}, 0, DEFAULT_LIMIT,
                    {{QStringLiteral("name"), 1}});
}

bool CenterRepository::lock_center(const QString &center_id, bool locked) const
{
    // A named variable, because update takes a reference and adds updated_at to it.
    store::Document updates{{QStringLiteral("is_locked"), locked}};
    return update(center_id, updates);
}

} // namespace vantora
