#pragma once

#include "store/collection.h"
#include "store/document.h"
#include "store/json_lines.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace vantora {

// The whole database, or one center's part of it, read and written collection by collection
// for backups. An empty center id stands for the whole database.
class BackupRepository
{
public:
    // Every collection the server lists, whoever added it; the server's own left out.
    QStringList collection_names() const;
    store::Collection collection(const QString &name) const;
    // A center's part: its own document in "centers", elsewhere the documents with its center_id.
    static store::Document scope_filter(const QString &collection, const QString &center_id);
    std::int64_t count(const QString &collection, const QString &center_id) const;
    std::unique_ptr<store::JsonLineCursor> read(const QString &collection,
                                                const QString &center_id) const;
};

} // namespace vantora
