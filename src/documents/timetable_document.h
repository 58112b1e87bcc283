#pragma once

#include "documents/document_builder.h"
#include "services/schedule_service.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vantora::documents {

// The week as the schedule page shows it, on an A4 landscape page: one column per weekday.
class TimetableDocument
{
public:
    // filter_text: what the page's filters chose ("Giáo viên: …", empty for everything).
    static DocumentBuilder build(const Letterhead &letterhead, const QDate &monday,
                                 const QList<ScheduleSlot> &slots, const QString &filter_text);
    static QString file_name(const QDate &monday); // "LichHoc_21-12-2026.pdf"
};

} // namespace vantora::documents
