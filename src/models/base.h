#pragma once

#include "store/document.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vantora::models {

store::ObjectId new_id();
// The document under an id chosen before writing it, the _id first as the server keeps it.
store::Document with_id(const store::ObjectId &id, const store::Document &doc);
// Whether the stored document holds these fields as they are: a write tried again after its
// reply was lost finds what it wrote.
bool holds(const store::Document &stored, const store::Document &fields);
// Null/absent gives nullopt; 24 hex digits (either case) give the identifier; anything else
// nullopt.
std::optional<store::ObjectId> to_object_id(const QString &value);
std::optional<store::ObjectId> to_object_id(const store::Value &value);
// created_at and updated_at from one reading of the clock, plus center_id when non-empty.
store::Document base_fields(const QString &center_id = {});
// The same stamped with the given instant (the database server's time).
store::Document base_fields(const QString &center_id, const QDateTime &at);
// A text cleaned as every typed text is (utils/clean_text); other values unchanged.
store::Value clean_value(const store::Value &value);
// A copy in which identifiers and date-times become text (see the implementation for the rules).
store::Document serialize_doc(const store::Document &doc);
// The ISO 8601 text used by serialize_doc: YYYY-MM-DDTHH:MM:SS[.ffffff].
QString iso_text(const store::DateTime &time);

} // namespace vantora::models
