/*
 * Composes the text first, then trims both ends; inner spacing stays.
 */
#include "utils/clean_text.h"

namespace vantora {

QString clean_text(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).trimmed();
}

} // namespace vantora
