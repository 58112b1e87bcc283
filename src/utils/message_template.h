#pragma once

#include "utils/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vantora::message_template {

// The places a center's message templates may fill, each written in braces ({lop}).
const QStringList &placeholders();

// Refused when the text names a place that is not one of placeholders().
Result check(const QString &text);

// The text with each known place replaced by its value ("" when none is given).
QString fill(const QString &text, const QHash<QString, QString> &values);

} // namespace vantora::message_template
