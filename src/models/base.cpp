/*
 * Holds the helpers the model builders share: identifiers, the base fields of a new document, and
 * the conversion of stored values to plain text. serialize_doc and serialize_value call each
 * other, so documents nested in documents are converted at any depth.
 */
#include "models/base.h"

#include "utils/clean_text.h"
#include "utils/clock.h"

namespace vantora::models {

using store::Array;
using store::Document;
using store::Value;

namespace {

Value serialize_value(const Value &value, bool inside_list);

Array serialize_array(const Array &array)
{
    Array out;
    for (const Value &item : array)
        out.push_back(serialize_value(item, true));
    return out;
}

// Lists are converted one level deep: a list inside a list is copied as it is.
Value serialize_value(const Value &value, bool inside_list)
{
    switch (value.type()) {
    case Value::Type::ObjectId:
        return value.as_object_id()->to_hex();
    case Value::Type::DateTime:
        return iso_text(*value.as_datetime());
    case Value::Type::Document:
        return serialize_doc(value.as_document());
    case Value::Type::Array:
        // In [[id]] the inner list comes back untouched and the id stays an identifier. In [{a:
        // [id]}] it becomes text, because serialize_doc starts again with inside_list false.
        return inside_list ? value : Value(serialize_array(value.as_array()));
    default:
        return value;
    }
}

} // namespace

store::ObjectId new_id()
{
    return store::ObjectId::generate();
}

store::Document with_id(const store::ObjectId &id, const store::Document &doc)
{
    store::Document stored{{QStringLiteral("_id"), id}};
    // An _id already in doc is skipped, so the id passed in wins.
    for (std::size_t i = 0; i < doc.size(); ++i)
        if (doc.key_at(i) != QStringLiteral("_id"))
            stored.set(doc.key_at(i), doc.value_at(i));
    return stored;
}

bool holds(const store::Document &stored, const store::Document &fields)
{
    // Keys that only the stored document has are not looked at, and empty fields give true.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!(stored.get(fields.key_at(i)) == fields.value_at(i)))
            return false;
    return true;
}

std::optional<store::ObjectId> to_object_id(const QString &value)
{
    return store::ObjectId::from_hex(value);
}

std::optional<store::ObjectId> to_object_id(const Value &value)
{
    if (const auto id = value.as_object_id())
        return id;
    // Text is parsed as hex digits; a number, a null or a list falls through to nullopt.
    if (value.is_text())
        return to_object_id(value.as_text());
    return std::nullopt;
}

Document base_fields(const QString &center_id)
{
    return base_fields(center_id, clock::now_utc());
}

Document base_fields(const QString &center_id, const QDateTime &at)
{
    // One value fills both stamps, so a new document has created_at equal to updated_at.
    const store::DateTime now = store::DateTime::from_qdatetime(at);
    Document fields{{QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
    // An empty center id leaves the key out altogether instead of storing a null.
    if (!center_id.isEmpty())
        fields.set(QStringLiteral("center_id"), to_object_id(center_id));
    return fields;
}

Value clean_value(const Value &value)
{
    return value.is_text() ? Value(clean_text(value.as_text())) : value;
}

Document serialize_doc(const Document &doc)
{
    Document out;
    for (std::size_t i = 0; i < doc.size(); ++i)
        out.set(doc.key_at(i), serialize_value(doc.value_at(i), false));
    return out;
}

QString iso_text(const store::DateTime &time)
{
    const QDateTime utc = time.to_qdatetime();
    QString text = utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    // Milliseconds are written as six digits: 45 ms becomes 45000, padded to ".045000". At 0 ms
    // the fraction is left out, so the text has two possible lengths. No zone mark is added.
    if (const int ms = utc.time().msec())
        text += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
    return text;
}

} // namespace vantora::models
