#pragma once

#include "store/document.h"
#include "utils/study_constants.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vantora::models {

extern const QList<StatusOption>
    HONOR_CATEGORIES; // study, attendance, progress, competition, other

// What the honor dialog holds.
struct HonorData
{
    QString student_id;
    QString class_id; // empty: none
    QString month;    // "YYYY-MM"
    QString category = QStringLiteral("study");
    QString title;
    QString description;
    QString photo_file_id; // an image in the `images` subfolder, empty: none
};

store::Document build_honor_doc(const QString &center_id, const HonorData &data,
                                const QString &created_by, const QDateTime &at);

} // namespace vantora::models
