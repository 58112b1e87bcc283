#pragma once

#include <QString>

namespace vantora {

// Sort keys whose plain comparison (as the database compares texts, and as QString does) is
// Vietnamese alphabetical order whatever the computer's language: letters a ă â b c d đ e ê …,
// case ignored, tone marks deciding only between otherwise equal texts (none, huyền, hỏi, ngã,
// sắc, nặng), numbers by their value ("L9D" before "L10E"). Keys are ASCII.
QString text_sort_key(const QString &text);
// People by their given name (the last word), then the family and middle names.
QString person_sort_key(const QString &full_name);

bool person_name_less(const QString &a, const QString &b);
bool text_less(const QString &a, const QString &b);

} // namespace vantora
