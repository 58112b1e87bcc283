/*
 * Shows a stored identifier as hexadecimal text, relying on models::to_object_id to recognise it.
 */
#include "utils/id_text.h"

#include "models/base.h"

namespace vantora {

QString id_text(const store::Value &value)
{
    const auto id = models::to_object_id(value);
    return id ? id->to_hex() : QString();
}

} // namespace vantora
