#pragma once

// Internal to store/: the one place where Document meets bson_t.

#include "store/document.h"

#include <bson/bson.h>

namespace vantora::store {

// Owns a bson_t; move-only.
class BsonDocument
{
public:
    BsonDocument() { bson_init(&bson_); }
    ~BsonDocument() { bson_destroy(&bson_); }
    BsonDocument(BsonDocument &&other) noexcept;
    BsonDocument &operator=(BsonDocument &&other) noexcept;
    BsonDocument(const BsonDocument &) = delete;
    BsonDocument &operator=(const BsonDocument &) = delete;

    bson_t *get() { return &bson_; }
    const bson_t *get() const { return &bson_; }

private:
    bson_t bson_;
};

// Throws DatabaseError when the document cannot be encoded (a key with a NUL character, or a
// document too large for BSON).
BsonDocument to_bson(const Document &document);
// BSON types the system never writes are read as null; a symbol is read as text.
Document from_bson(const bson_t *bson);

} // namespace vantora::store
