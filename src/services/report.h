#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantora {

// One cell of a report table: what it is decides how the page, the workbook and the PDF show it.
struct ReportCell
{
    enum class Kind { text, money, number, percent };

    Kind kind = Kind::text;
    QString text;
    std::int64_t value = 0; // đồng, a count, or whole percent

    static ReportCell of_text(QString text) { return {Kind::text, std::move(text), 0}; }
    static ReportCell money(std::int64_t amount) { return {Kind::money, {}, amount}; }
    static ReportCell number(std::int64_t count) { return {Kind::number, {}, count}; }
    static ReportCell percent(int percent) { return {Kind::percent, {}, percent}; }

    // "1.500.000 đ", "1.234", "85%" or the text.
    QString display() const;
    bool is_numeric() const { return kind != Kind::text; }
};

// One section of a report: a titled table with an optional totals row.
struct ReportTable
{
    QString title;
    QStringList columns;
    QList<QList<ReportCell>> rows;
    QList<ReportCell> totals; // empty: none
};

// Figures drawn as a chart: a value per label in each series.
struct ReportChart
{
    QString title;
    QStringList labels;
    QStringList series_names;
    QList<QList<std::int64_t>> series; // one list per name, a value per label
};

struct Report
{
    int year = 0;
    int month = 0; // 0: the whole year
    QString center_name;
    QString period_label; // "12/2026" or "năm 2026"
    QList<ReportChart> charts;
    QList<ReportTable> tables;

    // "Tháng 12/2026" or "Năm 2026", as a heading.
    QString period_heading() const;
    // "BaoCao_12-2026" or "BaoCao_2026", for the files it is saved as.
    QString file_stem() const;
};

} // namespace vantora
