/*
 * Keeps settings as key and value documents, each either global or belonging to one center.
 * Reading and writing find a setting through the same lookup by key and center, and a center
 * without its own setting does not fall back to the global one.
 */
#include "repositories/settings_repository.h"

#include "models/base.h"
#include "utils/clock.h"

namespace vantora {

namespace {
// Global settings have center_id null; the filter on null also matches a missing key.
store::Value center_value(const QString &center_id)
{
    // Lookup and insert both take their center from here, so a global setting is stored in the
    // form it is later searched by.
    if (center_id.isEmpty())
        return store::Null{};
    return models::to_object_id(center_id);
}
} // namespace

std::optional<store::Document> SettingsRepository::get_setting(const QString &key,
                                                               const QString &center_id) const
{
    return find_one(
        {{QStringLiteral("key"), key}, {QStringLiteral("center_id"), center_value(center_id)}});
}

store::Value SettingsRepository::get_value(const QString &key, const QString &center_id) const
{
    const auto setting = get_setting(key, center_id);
    // A missing setting gives a default-constructed value instead of an error.
    return setting ? setting->get(QStringLiteral("value")) : store::Value();
}

QString SettingsRepository::set_value(const QString &key, const store::Value &value,
                                      const QString &center_id) const
{
    // An existing setting is changed in place and keeps its id; otherwise a new one is inserted.
    // Either way the id is returned.
    if (const auto setting = get_setting(key, center_id)) {
        const QString id = setting->get(QStringLiteral("_id")).as_object_id()->to_hex();
        store::Document updates{{QStringLiteral("value"), value}};
        update(id, updates);
        return id;
    }
    // One clock reading serves both times, so they are equal on a new setting.
    const store::DateTime now = store::DateTime::from_qdatetime(clock::now_utc());
    return insert({
        {QStringLiteral("key"), key},
        {QStringLiteral("value"), value},
        {QStringLiteral("center_id"), center_value(center_id)},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
    });
}

} // namespace vantora
