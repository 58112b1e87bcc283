/*
 * Turns document-level reads and writes into driver calls on one collection handle: arguments are
 * encoded to BSON, the driver runs, and its reply or cursor is decoded into owned documents. Most
 * writes pass through checked_reply, which frees the reply before it throws; direct reads that
 * return documents end in drain, which does the same for a cursor. find, count and aggregate first
 * offer themselves as a pipeline to the thread's current ReadBatch and run directly when there is
 * none or it gives no answer. Both bulk inserts share InsertBatch, which keeps the encoded
 * documents alive during the call.
 */
#include "store/collection.h"

#include "store/bson_convert.h"
#include "store/database_error.h"
#include "store/read_batch.h"

#include <mongoc/mongoc.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace vantora::store {

namespace {

// Runs a driver call that fills a reply and an error, and returns the reply.
template <class Call> Document checked_reply(Call call)
{
    // The driver initialises the reply on failure as well as on success, so it is decoded and
    // destroyed on both paths before ok is looked at.
    bson_t reply;
    bson_error_t error;
    const bool ok = call(&reply, &error);
    Document result = from_bson(&reply);
    bson_destroy(&reply);
    if (!ok)
        throw DatabaseError::from_driver(error);
    return result;
}

BsonDocument id_filter(const ObjectId &id)
{
    return to_bson(Document{{QStringLiteral("_id"), id}});
}

// The document with its _id written first, where the server would put it anyway; the _id is
// generated on the client when the document has none.
Document with_id_first(const Document &document, ObjectId &id)
{
    const Value *given = document.find(QStringLiteral("_id"));
    // Callers hand the id back as an ObjectId, so an _id of another type is refused before
    // anything is sent.
    if (given && !given->as_object_id())
        throw DatabaseError(DatabaseError::Kind::other,
                            QStringLiteral("an inserted _id must be an ObjectId"));
    id = given ? *given->as_object_id() : ObjectId::generate();
    Document stored{{QStringLiteral("_id"), id}};
    // The _id already leads, so it is passed over here: {a: 1, _id: X, b: 2} becomes {_id: X, a:
    // 1, b: 2}.
    for (std::size_t i = 0; i < document.size(); ++i)
        if (document.key_at(i) != u"_id")
            stored.set(document.key_at(i), document.value_at(i));
    return stored;
}

// Every document of a cursor, which is destroyed before an error is thrown.
std::vector<Document> drain(mongoc_cursor_t *cursor)
{
    std::vector<Document> documents;
    const bson_t *current = nullptr;
    // The cursor owns what current points to and may reuse it on the next step, so each document
    // is decoded before advancing.
    while (mongoc_cursor_next(cursor, &current))
        documents.push_back(from_bson(current));
    bson_error_t error;
    // mongoc_cursor_next returns false at the end and on failure alike. Without this check a read
    // that broke off halfway would pass for a short result.
    const bool failed = mongoc_cursor_error(cursor, &error);
    mongoc_cursor_destroy(cursor);
    if (failed)
        throw DatabaseError::from_driver(error);
    return documents;
}

} // namespace

Collection::~Collection()
{
    if (handle_)
        mongoc_collection_destroy(handle_);
}

// Leaves null behind, so only one of the two objects destroys the handle. A moved-from collection
// is fit only for destruction or assignment.
Collection::Collection(Collection &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
{}

Collection &Collection::operator=(Collection &&other) noexcept
{
    // Without this test a self-move would destroy the handle and then keep the pointer to it.
    if (this != &other) {
        if (handle_)
            mongoc_collection_destroy(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Collection Collection::copy() const
{
    return Collection(mongoc_collection_copy(handle_));
}

QString Collection::name() const
{
    return QString::fromUtf8(mongoc_collection_get_name(handle_));
}

std::vector<Document> Collection::find(const Document &filter, const FindOptions &options) const
{
    if (ReadBatch *batch = ReadBatch::current()) {
        // The same read as a pipeline, so that it can join the others.
        Array pipeline{Document{{QStringLiteral("$match"), filter}}};
        // The stage order reproduces what a find does: sort, then skip, then limit. With skip 10
        // and limit 5 the matches 11 to 15 come back; limiting first would leave five and skip
        // them all. The projection comes last so that the sort can still use fields it drops.
        if (!options.sort.empty())
            pipeline.push_back(Document{{QStringLiteral("$sort"), options.sort}});
        if (options.skip != 0)
            pipeline.push_back(Document{{QStringLiteral("$skip"), options.skip}});
        // The server rejects a $limit of 0, which in FindOptions means no limit, so the stage is
        // left out.
        if (options.limit != 0)
            pipeline.push_back(Document{{QStringLiteral("$limit"), options.limit}});
        if (!options.projection.empty())
            pipeline.push_back(Document{{QStringLiteral("$project"), options.projection}});
        // No answer sends the read on to the direct query below; an answer holding no documents is
        // still an answer and is returned.
        if (auto answer = batch->answer(*this, pipeline))
            return std::move(*answer);
    }
    Document opts;
    if (!options.sort.empty())
        opts.set(QStringLiteral("sort"), options.sort);
    if (options.skip != 0)
        opts.set(QStringLiteral("skip"), options.skip);
    if (options.limit != 0)
        opts.set(QStringLiteral("limit"), options.limit);
    if (!options.projection.empty())
        opts.set(QStringLiteral("projection"), options.projection);
    const BsonDocument filter_bson = to_bson(filter);
    const BsonDocument opts_bson = to_bson(opts);

    return drain(
        mongoc_collection_find_with_opts(handle_, filter_bson.get(), opts_bson.get(), nullptr));
}

std::vector<Document> Collection::list_indexes() const
{
    return drain(mongoc_collection_find_indexes_with_opts(handle_, nullptr));
}

std::optional<Document> Collection::find_one(const Document &filter) const
{
    // Going through find lets this read join a batch too. No sort is given, so among several
    // matches the server decides which one comes back.
    std::vector<Document> found =
        find(filter, {.sort = {}, .skip = 0, .limit = 1, .projection = {}});
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::int64_t Collection::count(const Document &filter) const
{
    if (ReadBatch *batch = ReadBatch::current()) {
        const auto answer =
            batch->answer(*this, {Document{{QStringLiteral("$match"), filter}},
                                  Document{{QStringLiteral("$count"), QStringLiteral("n")}}});
        // $count yields no document at all when nothing matched, so an empty answer means 0; ten
        // matches give one document, {n: 10}.
        if (answer)
            return answer->empty() ? 0 : answer->front().get(QStringLiteral("n")).as_int64();
    }
    const BsonDocument filter_bson = to_bson(filter);
    bson_error_t error;
    const std::int64_t n = mongoc_collection_count_documents(handle_, filter_bson.get(), nullptr,
                                                             nullptr, nullptr, &error);
    if (n < 0)
        throw DatabaseError::from_driver(error);
    return n;
}

ObjectId Collection::insert_one(const Document &document) const
{
    ObjectId id;
    // with_id_first fills id while encoding, so the id returned is the one sent, and the reply
    // matters only for failure.
    const BsonDocument bson = to_bson(with_id_first(document, id));
    checked_reply([&](bson_t *reply, bson_error_t *error) {
        return mongoc_collection_insert_one(handle_, bson.get(), nullptr, reply, error);
    });
    return id;
}

namespace {

// The documents as one array of bson_t pointers for the driver's insert_many, with their ids.
class InsertBatch
{
public:
    // Position i means the same document in ids, encoded_ and pointers(), which is why insert_many
    // can return ids as it stands.
    explicit InsertBatch(const std::vector<Document> &documents)
        : ids(documents.size()),
          // A plain array: bson_t's alignment attribute would be dropped as a template argument.
          array_(bson_malloc(documents.size() * sizeof(const bson_t *)), &bson_free)
    {
        // Room for all is reserved first so that growing the vector cannot relocate an element
        // whose pointer was already taken.
        encoded_.reserve(documents.size());
        for (std::size_t i = 0; i < documents.size(); ++i) {
            encoded_.push_back(to_bson(with_id_first(documents[i], ids[i])));
            pointers()[i] = encoded_.back().get();
        }
    }
    const bson_t **pointers() const { return static_cast<const bson_t **>(array_.get()); }

    std::vector<ObjectId> ids;

private:
    // Owns what the entries of array_ point to, so the batch must live until the driver call has
    // returned.
    std::vector<BsonDocument> encoded_;
    std::unique_ptr<void, void (*)(void *)> array_;
};

} // namespace

std::vector<ObjectId> Collection::insert_many(const std::vector<Document> &documents) const
{
    if (documents.empty())
        return {};
    // All documents are encoded before the call, so one with an unusable _id throws while nothing
    // has been written.
    const InsertBatch batch(documents);
    checked_reply([&](bson_t *reply, bson_error_t *error) {
        return mongoc_collection_insert_many(handle_, batch.pointers(), documents.size(), nullptr,
                                             reply, error);
    });
    return batch.ids;
}

std::int64_t
Collection::insert_many_skipping_duplicates(const std::vector<Document> &documents) const
{
    if (documents.empty())
        return 0;
    const InsertBatch batch(documents);
    // By default the server stops at the first refused document; unordered, it goes on to the
    // rest.
    const BsonDocument options = to_bson(Document{{QStringLiteral("ordered"), false}});
    // checked_reply would throw on failure and lose the reply, which is needed here to tell
    // duplicates from other refusals.
    bson_t reply;
    bson_error_t error;
    const bool ok = mongoc_collection_insert_many(handle_, batch.pointers(), documents.size(),
                                                  options.get(), &reply, &error);
    const Document result = from_bson(&reply);
    bson_destroy(&reply);
    if (!ok) {
        const Array &errors = result.get(QStringLiteral("writeErrors")).as_array();
        // A failure is passed over only if there are write errors, all with code 11000 (duplicate
        // key), and no write concern error. The size test matters because all_of is true for an
        // empty list: a failure without write errors would otherwise count as success.
        const bool only_duplicates =
            errors.size() > 0 && result.get(QStringLiteral("writeConcernErrors")).as_array().empty() &&
            std::all_of(errors.begin(), errors.end(), [](const Value &write_error) {
                return write_error.as_document().get(QStringLiteral("code")).as_int64() == 11000;
            });
        if (!only_duplicates)
            throw DatabaseError::from_driver(error);
    }
    // Five documents of which two are duplicates give two write errors and an insertedCount of 3.
    return result.get(QStringLiteral("insertedCount")).as_int64();
}

namespace {

// A match that already holds the new values counts as matched but not as modified. The upserted id
// stays unset unless the reply holds an ObjectId there.
Collection::UpdateCounts update_counts(const Document &reply)
{
    return {reply.get(QStringLiteral("matchedCount")).as_int64(),
            reply.get(QStringLiteral("modifiedCount")).as_int64(),
            reply.get(QStringLiteral("upsertedId")).as_object_id()};
}

} // namespace

Collection::UpdateCounts Collection::update_one(const ObjectId &id, const Document &fields) const
{
    const BsonDocument selector = id_filter(id);
    // $set leaves the fields not named here as they are. The driver refuses a bare field document
    // as an update.
    const BsonDocument update = to_bson(Document{{QStringLiteral("$set"), fields}});
    const Document reply = checked_reply([&](bson_t *r, bson_error_t *error) {
        return mongoc_collection_update_one(handle_, selector.get(), update.get(), nullptr, r,
                                            error);
    });
    return update_counts(reply);
}

Collection::UpdateCounts Collection::update_many(const Document &filter,
                                                 const Document &update) const
{
    const BsonDocument selector = to_bson(filter);
    const BsonDocument update_bson = to_bson(update);
    return update_counts(checked_reply([&](bson_t *r, bson_error_t *error) {
        return mongoc_collection_update_many(handle_, selector.get(), update_bson.get(), nullptr, r,
                                             error);
    }));
}

Collection::UpdateCounts Collection::replace_one(const Document &filter,
                                                 const Document &replacement, bool upsert) const
{
    const BsonDocument selector = to_bson(filter);
    // The driver refuses a replacement with top-level $ operators; those belong in update_many.
    const BsonDocument replacement_bson = to_bson(replacement);
    const BsonDocument opts = to_bson(Document{{QStringLiteral("upsert"), upsert}});
    return update_counts(checked_reply([&](bson_t *r, bson_error_t *error) {
        return mongoc_collection_replace_one(handle_, selector.get(), replacement_bson.get(),
                                             opts.get(), r, error);
    }));
}

std::optional<Document> Collection::find_one_and_update(const Document &filter,
                                                        const Document &update,
                                                        const FindAndModifyOptions &options) const
{
    const BsonDocument query = to_bson(filter);
    const BsonDocument change = to_bson(update);
    // The smart pointer frees the options even when checked_reply throws.
    const std::unique_ptr<mongoc_find_and_modify_opts_t, void (*)(mongoc_find_and_modify_opts_t *)>
        opts(mongoc_find_and_modify_opts_new(), &mongoc_find_and_modify_opts_destroy);
    mongoc_find_and_modify_opts_set_update(opts.get(), change.get());
    // Combining the enumerators with | gives an int in C++, hence the int here and the cast back
    // below.
    int flags = MONGOC_FIND_AND_MODIFY_NONE;
    if (options.upsert)
        flags |= MONGOC_FIND_AND_MODIFY_UPSERT;
    if (options.return_new)
        flags |= MONGOC_FIND_AND_MODIFY_RETURN_NEW;
    mongoc_find_and_modify_opts_set_flags(opts.get(),
                                          static_cast<mongoc_find_and_modify_flags_t>(flags));
    const Document reply = checked_reply([&](bson_t *r, bson_error_t *error) {
        return mongoc_collection_find_and_modify_with_opts(handle_, query.get(), opts.get(), r,
                                                           error);
    });
    const Value value = reply.get(QStringLiteral("value"));
    // The server sends null in value when it has no document to give, so the type decides, not the
    // presence of the key.
    if (value.type() != Value::Type::Document)
        return std::nullopt;
    return value.as_document();
}

std::vector<Document> Collection::aggregate(const Array &pipeline) const
{
    if (ReadBatch *batch = ReadBatch::current())
        if (auto answer = batch->answer(*this, pipeline))
            return std::move(*answer);
    const BsonDocument pipeline_bson = to_bson(Document{{QStringLiteral("pipeline"), pipeline}});
    // The driver call returns a cursor even for a pipeline the server refuses; the error shows up
    // when drain iterates it.
    return drain(mongoc_collection_aggregate(handle_, MONGOC_QUERY_NONE, pipeline_bson.get(),
                                             nullptr, nullptr));
}

std::int64_t Collection::delete_one(const ObjectId &id) const
{
    const BsonDocument selector = id_filter(id);
    const Document reply = checked_reply([&](bson_t *r, bson_error_t *error) {
        return mongoc_collection_delete_one(handle_, selector.get(), nullptr, r, error);
    });
    // 0 when no document has this id, which is not an error.
    return reply.get(QStringLiteral("deletedCount")).as_int64();
}

std::int64_t Collection::delete_many(const Document &filter) const
{
    // An empty filter matches every document and so empties the collection.
    const BsonDocument selector = to_bson(filter);
    const Document reply = checked_reply([&](bson_t *r, bson_error_t *error) {
        return mongoc_collection_delete_many(handle_, selector.get(), nullptr, r, error);
    });
    return reply.get(QStringLiteral("deletedCount")).as_int64();
}

void Collection::create_indexes(const std::vector<IndexModel> &indexes) const
{
    if (indexes.empty())
        return;
    Array models;
    for (const IndexModel &model : indexes) {
        Document index{{QStringLiteral("key"), model.keys}};
        // The server requires a name for each index. The driver builds it from the keys and their
        // directions: {a: 1, b: -1} gives a_1_b_-1.
        if (!model.options.contains(QStringLiteral("name"))) {
            const BsonDocument keys_bson = to_bson(model.keys);
            char *name = mongoc_collection_keys_to_index_string(keys_bson.get());
            index.set(QStringLiteral("name"), QString::fromUtf8(name));
            // The driver allocated the string, and the QString above holds its own copy.
            bson_free(name);
        }
        for (std::size_t i = 0; i < model.options.size(); ++i)
            index.set(model.options.key_at(i), model.options.value_at(i));
        models.push_back(std::move(index));
    }
    // The server takes the first key of a command document as the command's name, so createIndexes
    // must stay in front.
    const BsonDocument command = to_bson(Document{
        {QStringLiteral("createIndexes"), QString::fromUtf8(mongoc_collection_get_name(handle_))},
        {QStringLiteral("indexes"), models},
    });
    checked_reply([&](bson_t *reply, bson_error_t *error) {
        return mongoc_collection_write_command_with_opts(handle_, command.get(), nullptr, reply,
                                                         error);
    });
}

} // namespace vantora::store
