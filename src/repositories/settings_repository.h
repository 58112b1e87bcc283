#pragma once

#include "repositories/base_repository.h"

namespace vantora {

class SettingsRepository : public BaseRepository
{
public:
    SettingsRepository()
        : BaseRepository(QStringLiteral("settings"))
    {}

    // An empty center id means the global setting (center_id null or missing).
    std::optional<store::Document> get_setting(const QString &key,
                                               const QString &center_id = {}) const;
    store::Value get_value(const QString &key, const QString &center_id = {}) const;
    QString set_value(const QString &key, const store::Value &value,
                      const QString &center_id = {}) const;
};

} // namespace vantora
