#pragma once

#include <QByteArrayView>
#include <QStringList>

#include <memory>
#include <vector>

struct csv_parser;

namespace vantora {

// An RFC 4180 reader (libcsv) of UTF-8 text given in pieces: quoted fields may hold the
// delimiter, doubled quotes and line breaks; blanks around fields are dropped.
class CsvReader
{
public:
    explicit CsvReader(char delimiter = ',');
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Reads the next piece; false once the text is not well-formed (a stray or missing quote).
    bool feed(QByteArrayView bytes);
    // Ends the text, completing its last record; false as for feed.
    bool finish();
    // The complete records so far; blank lines give none.
    const std::vector<QStringList> &records() const { return records_; }
    // The line of the text on which each record starts, counting from 1 with blank lines and
    // the line breaks inside quoted fields, as an editor numbers them.
    const std::vector<qsizetype> &record_lines() const { return lines_; }
    // The line on which the record being read (the one at a failure) starts.
    qsizetype current_line() const { return line_; }

    // ';' when the first line that is not blank has more semicolons than commas outside
    // quotes, else ','.
    static char guess_delimiter(QByteArrayView text);

private:
    static void on_field(void *field, std::size_t size, void *reader);
    static void on_record(int terminator, void *reader);

    std::unique_ptr<csv_parser> parser_;
    QStringList current_;
    std::vector<QStringList> records_;
    std::vector<qsizetype> lines_;
    qsizetype line_ = 1;
    qsizetype breaks_in_fields_ = 0;
    int last_terminator_ = -1;
};

} // namespace vantora
