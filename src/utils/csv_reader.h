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
    // The complete records so far; the number of the record that was being read at a failure
    // is records().size() + 1.
    const std::vector<QStringList> &records() const { return records_; }

    // ';' when the first line has more semicolons than commas outside quotes, else ','.
    static char guess_delimiter(QByteArrayView text);

private:
    static void on_field(void *field, std::size_t size, void *reader);
    static void on_record(int terminator, void *reader);

    std::unique_ptr<csv_parser> parser_;
    QStringList current_;
    std::vector<QStringList> records_;
};

} // namespace vantora
