#pragma once

#include <QCollator>

namespace vantora {

// Vietnamese alphabetical order (Đ after D, tones after the bare letter) whatever the
// computer's own language, for lists of names shown to users.
const QCollator &vietnamese_collator();

} // namespace vantora
