#pragma once

#include <QString>

namespace vantora {

// Every text typed or imported goes through here before it is checked or stored: composed
// (NFC), so that "Nữ" from a program that writes decomposed letters equals the one typed here,
// and trimmed of Unicode white space.
QString clean_text(const QString &text);

} // namespace vantora
