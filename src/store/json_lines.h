#pragma once

#include "store/collection.h"
#include "store/document.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

typedef struct _mongoc_cursor_t mongoc_cursor_t;

namespace vantora::store {

// A collection's documents as canonical Extended JSON, one line per document, in _id order,
// fetched one batch at a time: every BSON type and byte is kept, whatever store::Value knows.
class JsonLineCursor
{
public:
    JsonLineCursor(const Collection &collection, const Document &filter,
                   std::int32_t batch_size = 1000);
    ~JsonLineCursor();
    JsonLineCursor(const JsonLineCursor &) = delete;
    JsonLineCursor &operator=(const JsonLineCursor &) = delete;

    // The next document's line, without a line break; false at the end. Throws DatabaseError.
    bool next(QByteArray &line);

private:
    mongoc_cursor_t *cursor_;
};

// Documents read back from canonical Extended JSON lines, held as BSON until they are written.
class JsonLineBatch
{
public:
    JsonLineBatch();
    ~JsonLineBatch();
    JsonLineBatch(const JsonLineBatch &) = delete;
    JsonLineBatch &operator=(const JsonLineBatch &) = delete;

    // False, with the parser's reason, for a line that is not one document with an _id.
    bool add(QByteArrayView line, QString *error);
    std::size_t size() const;
    // The BSON bytes held, so that a caller can bound a batch of large documents.
    std::size_t bytes() const;
    bool empty() const { return size() == 0; }
    void clear();

    // How many of the batch's _ids the collection holds already (one count).
    std::int64_t count_existing(const Collection &collection) const;
    // One ordered insert of the batch as it was read. Throws DatabaseError; `inserted` then
    // holds how many of the first documents the server says it wrote.
    void insert_into(const Collection &collection, std::int64_t *inserted = nullptr) const;
    // Removes the documents with the batch's _ids (one delete); returns how many went.
    std::int64_t delete_from(const Collection &collection) const;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

} // namespace vantora::store
