#pragma once

#include "store/document.h"

#include <QString>

namespace vantora {

// The 24-digit text of a stored identifier; empty for null, a missing key or anything that is
// not an identifier.
QString id_text(const store::Value &value);

} // namespace vantora
