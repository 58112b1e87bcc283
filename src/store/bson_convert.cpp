/*
 * Converts between the store's Document and libbson's binary form, in both directions. Writing and
 * reading are each a pair of functions that call one another, so nested documents and arrays are
 * followed to their full depth. A value that cannot be written raises a DatabaseError naming its
 * field, while reading never raises an error of its own: a type it has no case for becomes null.
 */
#include "store/bson_convert.h"

#include "store/database_error.h"

#include <cstring>

namespace vantora::store {

namespace {

[[noreturn]] void throw_encoding_error(const QByteArray &key)
{
    throw DatabaseError(
        DatabaseError::Kind::other,
        QStringLiteral("Could not encode the field \"%1\" as BSON").arg(QString::fromUtf8(key)));
}

// Declared ahead because append_document and append_value call each other.
void append_value(bson_t *bson, const QByteArray &key, const Value &value);

void append_document(bson_t *bson, const Document &document)
{
    for (std::size_t i = 0; i < document.size(); ++i)
        append_value(bson, document.key_at(i).toUtf8(), document.value_at(i));
}

void append_value(bson_t *bson, const QByteArray &key, const Value &value)
{
    const char *k = key.constData();
    // The length is passed along with the key, so libbson does not have to search for its end.
    const int length = int(key.size());
    // A NUL inside a key would silently cut it short.
    if (key.contains('\0'))
        throw_encoding_error(key);
    // Stays false when an append fails or a nested document or array cannot be opened, so every
    // such case ends in the one throw after the switch.
    bool ok = false;
    switch (value.type()) {
    case Value::Type::Null:
        ok = bson_append_null(bson, k, length);
        break;
    case Value::Type::Bool:
        ok = bson_append_bool(bson, k, length, value.as_bool());
        break;
    case Value::Type::Int32:
        ok = bson_append_int32(bson, k, length, std::int32_t(value.as_int64()));
        break;
    case Value::Type::Int64:
        ok = bson_append_int64(bson, k, length, value.as_int64());
        break;
    case Value::Type::Double:
        ok = bson_append_double(bson, k, length, value.as_double());
        break;
    case Value::Type::Text: {
        const QByteArray text = value.as_text().toUtf8();
        // The explicit length keeps a text whole even if it contains a NUL character, which is
        // allowed in values but not in keys.
        ok = bson_append_utf8(bson, k, length, text.constData(), int(text.size()));
        break;
    }
    case Value::Type::ObjectId: {
        bson_oid_t oid;
        // An ObjectId is twelve raw bytes in both forms, so they are copied without conversion.
        std::memcpy(oid.bytes, value.as_object_id()->bytes().data(), sizeof oid.bytes);
        ok = bson_append_oid(bson, k, length, &oid);
        break;
    }
    case Value::Type::DateTime:
        ok = bson_append_date_time(bson, k, length, value.as_datetime()->millis());
        break;
    case Value::Type::Document: {
        // The child writes into the parent's buffer. The parent must not be appended to until the
        // matching end call, which completes the nested document's length.
        bson_t child;
        if (!bson_append_document_begin(bson, k, length, &child))
            break;
        append_document(&child, value.as_document());
        ok = bson_append_document_end(bson, &child);
        break;
    }
    case Value::Type::Array: {
        bson_t child;
        if (!bson_append_array_begin(bson, k, length, &child))
            break;
        std::size_t index = 0;
        // BSON stores an array as a document whose keys are the positions in decimal, counted from
        // zero: the third item gets the key "2".
        for (const Value &item : value.as_array())
            append_value(&child, QByteArray::number(qulonglong(index++)), item);
        ok = bson_append_array_end(bson, &child);
        break;
    }
    }
    if (!ok)
        throw_encoding_error(key);
}

Value read_value(const bson_iter_t *iter);

Document read_document(bson_iter_t *iter)
{
    Document document;
    // The iterator starts before the first field, so it has to advance once before anything is
    // read.
    while (bson_iter_next(iter)) {
        document.set(QString::fromUtf8(bson_iter_key(iter), int(bson_iter_key_len(iter))),
                     read_value(iter));
    }
    return document;
}

Value read_value(const bson_iter_t *iter)
{
    switch (bson_iter_type(iter)) {
    case BSON_TYPE_BOOL:
        return bson_iter_bool(iter);
    case BSON_TYPE_INT32:
        return bson_iter_int32(iter);
    case BSON_TYPE_INT64:
        return bson_iter_int64(iter);
    case BSON_TYPE_DOUBLE:
        return bson_iter_double(iter);
    case BSON_TYPE_UTF8: {
        std::uint32_t length = 0;
        const char *text = bson_iter_utf8(iter, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    // Symbol is an old BSON string type. It is read as plain text, so writing the value back
    // stores it as UTF-8 text.
    case BSON_TYPE_SYMBOL: {
        std::uint32_t length = 0;
        const char *text = bson_iter_symbol(iter, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case BSON_TYPE_OID: {
        ObjectId::Bytes bytes;
        std::memcpy(bytes.data(), bson_iter_oid(iter)->bytes, bytes.size());
        return ObjectId(bytes);
    }
    case BSON_TYPE_DATE_TIME:
        return DateTime(bson_iter_date_time(iter));
    case BSON_TYPE_DOCUMENT: {
        bson_iter_t child;
        // A nested document that cannot be entered reads as empty; an array in the same case gives
        // an empty array.
        if (!bson_iter_recurse(iter, &child))
            return Document();
        return read_document(&child);
    }
    case BSON_TYPE_ARRAY: {
        bson_iter_t child;
        Array array;
        if (bson_iter_recurse(iter, &child))
            while (bson_iter_next(&child))
                array.push_back(read_value(&child));
        return array;
    }
    // Covers BSON's own null as well as types without a case above, such as binary or decimal128.
    // The field stays in the document with a null value.
    default:
        return Null{};
    }
}

} // namespace

BsonDocument::BsonDocument(BsonDocument &&other) noexcept
{
    // bson_steal takes over the buffer without copying it and leaves the source unusable, so the
    // source is initialized again as a valid empty document.
    bson_steal(&bson_, &other.bson_);
    bson_init(&other.bson_);
}

BsonDocument &BsonDocument::operator=(BsonDocument &&other) noexcept
{
    // Without this test, assigning an object to itself would destroy the very data it is about to
    // take.
    if (this != &other) {
        bson_destroy(&bson_);
        bson_steal(&bson_, &other.bson_);
        bson_init(&other.bson_);
    }
    return *this;
}

BsonDocument to_bson(const Document &document)
{
    BsonDocument bson;
    append_document(bson.get(), document);
    return bson;
}

Document from_bson(const bson_t *bson)
{
    bson_iter_t iter;
    // A null pointer or data that libbson cannot iterate gives an empty document, which callers
    // cannot tell from one that was stored empty.
    if (!bson || !bson_iter_init(&iter, bson))
        return {};
    return read_document(&iter);
}

} // namespace vantora::store
