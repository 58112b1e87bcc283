#pragma once

#include "store/document.h"
#include "store/object_id.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _mongoc_collection_t mongoc_collection_t;

namespace vantora::store {

// One index: its keys in order and its options (unique, partialFilterExpression, name).
struct IndexModel
{
    Document keys;
    Document options = {};
};

struct FindOptions
{
    Document sort; // key -> 1 (ascending) or -1 (descending), in order; empty: no sort
    std::int64_t skip = 0;
    std::int64_t limit = 0; // 0: no limit
    Document projection;    // empty: whole documents
};

// RAII owner of a driver collection handle; move-only. Every failure throws DatabaseError.
class Collection
{
public:
    explicit Collection(mongoc_collection_t *handle)
        : handle_(handle)
    {}
    ~Collection();
    Collection(Collection &&other) noexcept;
    Collection &operator=(Collection &&other) noexcept;
    Collection(const Collection &) = delete;
    Collection &operator=(const Collection &) = delete;
    // Another handle on the same collection.
    Collection copy() const;
    QString name() const;

    // The reads below are gathered with others while a ReadBatch is installed on this thread.

    // All matches, read completely before returning.
    std::vector<Document> find(const Document &filter, const FindOptions &options = {}) const;
    std::optional<Document> find_one(const Document &filter) const;
    std::int64_t count(const Document &filter) const;
    // Generates the _id on the client when the document has none, and returns it.
    ObjectId insert_one(const Document &document) const;
    // One ordered insert of all the documents (the driver splits it at the server's batch
    // limits); ids as for insert_one, in the documents' order. A refused document throws, and
    // nothing after it is written.
    std::vector<ObjectId> insert_many(const std::vector<Document> &documents) const;
    // One unordered insert in which a document a unique index refuses is passed over and the
    // others are written; how many were written. Any other refusal throws, and so does a
    // duplicate from a server that reports it as the command's failure instead of per document.
    std::int64_t insert_many_skipping_duplicates(const std::vector<Document> &documents) const;
    struct UpdateCounts
    {
        std::int64_t matched = 0;
        std::int64_t modified = 0;
        std::optional<ObjectId> upserted_id; // set when an upsert inserted
    };
    // {$set: fields} on the document with this _id.
    UpdateCounts update_one(const ObjectId &id, const Document &fields) const;
    // An update document of operators ({$set: ...}) on every match.
    UpdateCounts update_many(const Document &filter, const Document &update) const;
    // Replaces the first match with the whole document (no _id), or inserts it when nothing
    // matches and upsert is set: the stored keys keep the replacement's order.
    UpdateCounts replace_one(const Document &filter, const Document &replacement,
                             bool upsert = false) const;
    struct FindAndModifyOptions
    {
        bool upsert = false;
        bool return_new = false; // the document after the update; else the one before it
    };
    // One atomic findAndModify: the update (operators such as $inc, $set) applied to the first
    // match. The document before or after it; none when nothing matched (or, for the document
    // before, when the upsert inserted it).
    std::optional<Document> find_one_and_update(const Document &filter, const Document &update,
                                                const FindAndModifyOptions &options) const;
    // The pipeline's results, read completely before returning.
    std::vector<Document> aggregate(const Array &pipeline) const;
    std::int64_t delete_one(const ObjectId &id) const;
    std::int64_t delete_many(const Document &filter) const;
    // The index definitions as the server lists them; none for a collection that does not exist.
    std::vector<Document> list_indexes() const;
    // One createIndexes command for all of them, each with the server's default name unless its
    // options carry "name".
    void create_indexes(const std::vector<IndexModel> &indexes) const;
    void create_index(const Document &keys, const Document &options = {}) const
    {
        create_indexes({{keys, options}});
    }

private:
    friend class JsonLineCursor;
    friend class JsonLineBatch;
    mongoc_collection_t *handle_;
};

} // namespace vantora::store
