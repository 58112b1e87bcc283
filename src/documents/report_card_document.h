#pragma once

#include "documents/document_builder.h"
#include "services/learning_service.h"

#include <vector>

namespace vantora::documents {

// "PHIẾU LIÊN LẠC" on an A4 page per student: attendance, each marked item with its mark, the
// average, the homework done rate, the teacher's comment and, when given, the month's tuition.
class ReportCardDocument
{
public:
    static void add_to(DocumentBuilder &builder, const ReportCardRecord &card);
    static DocumentBuilder build(const Letterhead &letterhead,
                                 const std::vector<ReportCardRecord> &cards);
    // "PLL_HS00001_04-2024.pdf"; for several students the class and the month.
    static QString file_name(const std::vector<ReportCardRecord> &cards);
};

} // namespace vantora::documents
