#include "utils/text_order.h"

#include <QLocale>

namespace vantora {

const QCollator &vietnamese_collator()
{
    static const QCollator collator{QLocale(QLocale::Vietnamese, QLocale::Vietnam)};
    return collator;
}

} // namespace vantora
