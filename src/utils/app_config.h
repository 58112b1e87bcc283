#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace vantora {

// The local installation file (vantora_config.json in BASE_DIR), read afresh on every access.
class AppConfig
{
public:
    using Updates = std::initializer_list<std::pair<QString, QJsonValue>>;

    // The file's top-level object; empty when missing, unreadable or not an object.
    static QJsonObject load();
    // Merges top-level keys (existing keys keep their position, new ones are appended in the
    // given order) and rewrites the file. Write errors throw std::runtime_error, a refused
    // permission std::system_error (permission_denied).
    static void save(Updates updates);
    static bool is_setup_completed();
    static void mark_setup_completed();
    static QString get_data_folder();
};

} // namespace vantora
