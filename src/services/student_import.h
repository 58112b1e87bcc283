#pragma once

#include "models/student.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vantora {

// The students of a CSV file, every row checked. Columns are found by their header, in any
// order; only "Họ tên" is required.
struct StudentImportRows
{
    std::vector<models::StudentData> students;
    // "Dòng {k}: {message}" for every bad row; k is the row's line in the file (the header's
    // line being 1 when it comes first), blank lines counted.
    QStringList errors;
    // Set when the file as a whole cannot be read as a students list.
    QString refusal;
};

// The header texts in the order the import documents them.
extern const QStringList STUDENT_CSV_HEADERS;
// Two students as the file may give them, column by column in the order of the headers.
extern const QList<QStringList> STUDENT_CSV_EXAMPLES;
// A file the import takes as it is, to start from: UTF-8 with a byte-order mark (so that
// spreadsheet programs read its accents), the headers and the two example students.
QByteArray student_csv_sample();

// progress goes from 0 to 100 over reading and checking. A file of more than max_rows students
// is refused before its rows are checked.
StudentImportRows read_student_csv(const QByteArray &bytes, int max_rows,
                                   const std::function<void(int percent)> &progress = {});

} // namespace vantora
