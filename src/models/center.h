/*
 * Declares the builder of a new center's document, which needs just a name and a code; a detail
 * left out is stored as cleaned empty text.
 */
#pragma once

#include "store/document.h"

#include <QString>

namespace vantora::models {

store::Document build_center_doc(const QString &name, const QString &code,
                                 const QString &address = {}, const QString &phone = {},
                                 const QString &email = {}, const QString &website = {},
                                 const QString &representative = {}, const QString &tax_code = {},
                                 const QString &bank_info = {}, const QString &report_info = {});

} // namespace vantora::models
