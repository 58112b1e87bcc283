#pragma once

#include "documents/document_builder.h"
#include "services/placement_test_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantora::documents {

struct PlacementScorePrint
{
    QString skill;
    QString score; // as shown: "8,5"
    QString max;
};

struct PlacementClassPrint
{
    QString code;
    QString name;
    std::int64_t seats_left = 0;
    std::int64_t tuition_fee = 0;
};

struct PlacementResultPrint
{
    QString person_name;
    QString parent_phone;
    QDateTime taken_at; // local time
    QString subject;
    QList<PlacementScorePrint> scores;
    QString level;
    std::optional<PlacementClassPrint> suggested;
    QString comment;
    QString examiner_name;
};

// "PHIẾU KẾT QUẢ TEST ĐẦU VÀO" on an A5 page.
class PlacementResultDocument
{
public:
    static DocumentBuilder build(const Letterhead &letterhead, const PlacementResultPrint &result);
    static QString file_name(const PlacementResultPrint &result); // "KQ_Nguyen_Van_An_06-05-2024"
};

// What the sheet prints of a test with its result.
PlacementResultPrint placement_result_print(const PlacementSheet &sheet);

} // namespace vantora::documents
