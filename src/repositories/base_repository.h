#pragma once

#include "store/collection.h"
#include "store/database.h"
#include "store/document.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace vantora {

// Generic operations over one collection. Identifiers travel as 24-digit texts; records come
// back as stored. Nothing is caught: driver errors reach the caller.
class BaseRepository
{
public:
    static constexpr std::int64_t DEFAULT_LIMIT = 100;

    // One page of a sorted list with the number of all matches.
    struct Page
    {
        std::vector<store::Document> rows;
        std::int64_t total = 0;
    };

    virtual ~BaseRepository() = default;

    store::Collection collection() const;
    const QString &collection_name() const { return collection_name_; }

    std::optional<store::Document> find_by_id(const QString &doc_id) const;
    // sort: key -> 1 or -1, applied in order; empty for none.
    std::vector<store::Document> find_all(const store::Document &filter_query = {},
                                          std::int64_t skip = 0, std::int64_t limit = DEFAULT_LIMIT,
                                          const store::Document &sort = {}) const;
    std::int64_t count(const store::Document &filter_query = {}) const;
    QString insert(const store::Document &document) const;
    // Stamps updated_at into the caller's record, then $set; true when a document was modified.
    bool update(const QString &doc_id, store::Document &updates) const;
    bool remove(const QString &doc_id) const; // "delete" is a C++ keyword
    // Optimistic concurrency between installations: a writer reads the document's revision
    // counter, writes, then moves the counter on from the value it read. Only one of writers
    // that read the same value succeeds; the others undo and try again.
    static std::int64_t revision(const store::Document &document, const QString &field);
    // Sets the fields (updated_at stamped) and moves the counter on, unless another writer
    // moved it since `seen` was read: then nothing is written and the answer is false.
    bool update_at_revision(const QString &doc_id, const QString &field, std::int64_t seen,
                            store::Document fields = {}) const;
    std::optional<store::Document> find_one(const store::Document &filter_query) const;
    // One $in query for many ids (ids that do not parse are ignored); unordered, no limit.
    std::vector<store::Document> find_by_ids(const QStringList &doc_ids) const;
    // The page and the total in one round trip (one aggregation).
    Page find_page(const store::Document &filter_query, std::int64_t skip, std::int64_t limit,
                   const store::Document &sort) const;

protected:
    explicit BaseRepository(QString collection_name);
    // The identifiers among the texts, for an $in filter; texts that do not parse are dropped.
    static store::Array object_ids(const QStringList &ids);
    // {$in: ids} over the identifiers among the texts.
    static store::Document in_ids(const QStringList &ids);
    // How many documents share each value of the key among those matching: one aggregation.
    // Keys are the values' identifier texts (or texts); documents without the key are not counted.
    std::map<QString, std::int64_t> count_by(const store::Document &filter_query,
                                             const QString &key) const;

private:
    QString collection_name_;
    store::Database *database_;
};

} // namespace vantora
