/*
 * Assembles the HTML strings for label/value tables and bordered tables by substituting text into
 * templates. Nothing is escaped here, labels and header cells included, so callers pass ready rich
 * text. The two functions that return an opening tag leave the table open for the caller to close,
 * while lines_table closes its own.
 */
#include "documents/document_html.h"

using namespace Qt::StringLiterals;

namespace vantora::documents {

QString field_row(const QString &label, const QString &value_html)
{
    // Both values go in with one arg call, so a "%2" inside the label stays literal.
    return u"<tr><td class=\"muted\" style=\"white-space:nowrap;\">%1:</td>"
           "<td width=\"100%\" style=\"padding-left:8px;\">%2</td></tr>"_s.arg(label, value_html);
}

QString fields_table_start(bool spaced)
{
    return spaced ? u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                    "style=\"margin-top:3px;\">"_s
                  : u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"_s;
}

QString lines_table_start()
{
    return u"<table class=\"lines\" width=\"100%\" border=\"1\" cellspacing=\"0\" "
           u"cellpadding=\"2\" "
           "style=\"border-color:#9CA3AF; border-style:solid;\">"_s;
}

QString lines_table(const QStringList &headers, const QList<QStringList> &rows,
                    const QList<int> &amount_columns, const QStringList &widths)
{
    const auto cell = [&](const QString &tag, int column, const QString &content) {
        QString attributes;
        // Columns count from 0: {2} right-aligns the third, heading and cells alike.
        if (amount_columns.contains(column))
            attributes += u" class=\"amount\" align=\"right\" style=\"white-space:nowrap;\""_s;
        else
            attributes += u" align=\"left\""_s;
        // Widths go on header cells only; {"", "20%"} with three headers sizes just the second.
        if (tag == u"th"_s && column < widths.size() && !widths[column].isEmpty())
            attributes += u" width=\"%1\""_s.arg(widths[column]);
        return u"<%1%2>%3</%1>"_s.arg(tag, attributes, content);
    };
    // Qt takes the repeatable header rows from thead.
    QString out = lines_table_start() + u"<thead><tr>"_s;
    for (int column = 0; column < headers.size(); ++column)
        out += cell(u"th"_s, column, headers[column]);
    out += u"</tr></thead>"_s;
    for (const QStringList &row : rows) {
        out += u"<tr>"_s;
        for (int column = 0; column < row.size(); ++column)
            out += cell(u"td"_s, column, row[column]);
        out += u"</tr>"_s;
    }
    return out + u"</table>"_s;
}

} // namespace vantora::documents
