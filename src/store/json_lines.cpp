/*
 * Writes a collection out as lines of JSON and takes such lines back as BSON, to be counted,
 * inserted or deleted by _id. Documents pass between BSON and text without going through Value. A
 * batch owns its parsed documents in Held; the calls to the server only read them, so one batch
 * can be counted, inserted and then deleted again until clear() empties it. Driver failures come
 * out as DatabaseError.
 */
#include "store/json_lines.h"

#include "store/bson_convert.h"
#include "store/database_error.h"

#include <mongoc/mongoc.h>

#include <vector>

namespace vantora::store {

JsonLineCursor::JsonLineCursor(const Collection &collection, const Document &filter,
                               std::int32_t batch_size)
{
    const BsonDocument filter_bson = to_bson(filter);
    const BsonDocument opts = to_bson(Document{
        {QStringLiteral("sort"), Document{{QStringLiteral("_id"), 1}}},
        {QStringLiteral("batchSize"), batch_size},
    });
    // The call copies the filter and options and sends nothing yet, so a failing query shows up in
    // the first next(). The cursor works through the collection's client and must be destroyed
    // before it.
    cursor_ = mongoc_collection_find_with_opts(collection.handle_, filter_bson.get(), opts.get(),
                                               nullptr);
}

JsonLineCursor::~JsonLineCursor()
{
    mongoc_cursor_destroy(cursor_);
}

bool JsonLineCursor::next(QByteArray &line)
{
    // Owned by the cursor and valid only until its next step, hence converted at once.
    const bson_t *current = nullptr;
    if (!mongoc_cursor_next(cursor_, &current)) {
        bson_error_t error;
        // mongoc_cursor_next returns false both at the end and on failure; only this check tells a
        // complete run from one cut short.
        if (mongoc_cursor_error(cursor_, &error))
            throw DatabaseError::from_driver(error);
        return false;
    }
    std::size_t length = 0;
    char *json = bson_as_canonical_extended_json(current, &length);
    if (!json)
        throw DatabaseError(DatabaseError::Kind::other,
                            QStringLiteral("a stored document could not be written as JSON"));
    line = QByteArray(json, static_cast<qsizetype>(length));
    bson_free(json);
    return true;
}

struct JsonLineBatch::Held
{
    // Plain pointers: bson_t's alignment attribute would be dropped as a template argument.
    std::vector<void *> documents;
    std::size_t bytes = 0;

    ~Held() { clear(); }
    void clear()
    {
        // Emptying the list along with the documents makes a second call harmless, such as the
        // destructor's after clear().
        for (void *document : documents)
            bson_destroy(static_cast<bson_t *>(document));
        documents.clear();
        bytes = 0;
    }
    // {_id: {$in: [the batch's ids]}}, the ids copied as they are.
    BsonDocument id_filter() const
    {
        BsonDocument filter;
        bson_t id, in;
        // id and in write into their parent's buffer, so they are closed innermost first and
        // before the filter is used. Ids 7 and "a" give {_id: {$in: [7, "a"]}}.
        bson_append_document_begin(filter.get(), "_id", 3, &id);
        bson_append_array_begin(&id, "$in", 3, &in);
        std::uint32_t index = 0;
        for (void *document : documents) {
            bson_iter_t iter;
            if (!bson_iter_init_find(&iter, static_cast<const bson_t *>(document), "_id"))
                continue;
            const char *key = nullptr;
            char buffer[16];
            // Array keys run "0", "1" and so on. The key may point into buffer, which must
            // therefore live until the append.
            const std::size_t key_length =
                bson_uint32_to_string(index++, &key, buffer, sizeof buffer);
            bson_append_iter(&in, key, static_cast<int>(key_length), &iter);
        }
        bson_append_array_end(&id, &in);
        bson_append_document_end(filter.get(), &id);
        return filter;
    }
};

JsonLineBatch::JsonLineBatch()
    : held_(std::make_unique<Held>())
{}

JsonLineBatch::~JsonLineBatch() = default;

bool JsonLineBatch::add(QByteArrayView line, QString *error)
{
    bson_error_t parse_error;
    bson_t *document = bson_new_from_json(reinterpret_cast<const std::uint8_t *>(line.data()),
                                          static_cast<ssize_t>(line.size()), &parse_error);
    if (!document) {
        if (error)
            *error = QString::fromUtf8(parse_error.message);
        return false;
    }
    bson_iter_t iter;
    // id_filter() finds documents by _id alone, so one without it could not be counted or deleted
    // later.
    if (!bson_iter_init_find(&iter, document, "_id")) {
        bson_destroy(document);
        if (error)
            *error = QStringLiteral("a document without _id");
        return false;
    }
    held_->bytes += document->len;
    held_->documents.push_back(document);
    return true;
}

std::size_t JsonLineBatch::size() const
{
    return held_->documents.size();
}

std::size_t JsonLineBatch::bytes() const
{
    return held_->bytes;
}

void JsonLineBatch::clear()
{
    held_->clear();
}

std::int64_t JsonLineBatch::count_existing(const Collection &collection) const
{
    if (empty())
        return 0;
    const BsonDocument filter = held_->id_filter();
    bson_error_t error;
    // Counts documents in the collection, so an _id held twice in the batch counts once.
    const std::int64_t count = mongoc_collection_count_documents(collection.handle_, filter.get(),
                                                                 nullptr, nullptr, nullptr, &error);
    if (count < 0)
        throw DatabaseError::from_driver(error);
    return count;
}

void JsonLineBatch::insert_into(const Collection &collection, std::int64_t *inserted) const
{
    if (inserted)
        *inserted = 0;
    if (empty())
        return;
    // A plain array: bson_t's alignment attribute would be dropped as a template argument.
    const std::unique_ptr<void, void (*)(void *)> array(
        bson_malloc(size() * sizeof(const bson_t *)), &bson_free);
    const auto pointers = static_cast<const bson_t **>(array.get());
    for (std::size_t i = 0; i < size(); ++i)
        pointers[i] = static_cast<const bson_t *>(held_->documents[i]);
    bson_t reply;
    bson_error_t error;
    const bool ok = mongoc_collection_insert_many(collection.handle_, pointers, size(), nullptr,
                                                  &reply, &error);
    // The reply is set on failure too, so it is read and destroyed before the throw. If the third
    // of five documents is refused, inserted becomes 2 and the error follows.
    const Document answer = from_bson(&reply);
    bson_destroy(&reply);
    if (inserted)
        *inserted = answer.get(QStringLiteral("insertedCount")).as_int64();
    if (!ok)
        throw DatabaseError::from_driver(error);
}

std::int64_t JsonLineBatch::delete_from(const Collection &collection) const
{
    if (empty())
        return 0;
    // Matches by _id only: a stored document goes even if its other fields differ from the
    // batch's.
    const BsonDocument filter = held_->id_filter();
    bson_t reply;
    bson_error_t error;
    const bool ok =
        mongoc_collection_delete_many(collection.handle_, filter.get(), nullptr, &reply, &error);
    const Document answer = from_bson(&reply);
    bson_destroy(&reply);
    if (!ok)
        throw DatabaseError::from_driver(error);
    return answer.get(QStringLiteral("deletedCount")).as_int64();
}

} // namespace vantora::store
