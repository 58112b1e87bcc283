#pragma once

#include "documents/document_builder.h"
#include "documents/honor_certificate_document.h"

#include <QList>
#include <QString>

namespace vantora::documents {

struct HonorBoardPrint
{
    QString month; // "YYYY-MM"
    QList<HonorCertificatePrint> cards;
};

// "BẢNG VINH DANH" of a month on A4: the cards in a grid (the photo or a neutral picture, the
// name, the class and category, the title), continued on further pages under the same title and
// month, a card never cut.
class HonorBoardDocument
{
public:
    static DocumentBuilder build(const Letterhead &letterhead, const HonorBoardPrint &board);
    static QString file_name(const HonorBoardPrint &board); // "VinhDanh_05-2024.pdf"
};

} // namespace vantora::documents
