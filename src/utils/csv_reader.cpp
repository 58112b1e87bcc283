#include "utils/csv_reader.h"

#include <csv.h>

#include <utility>

namespace vantora {

CsvReader::CsvReader(char delimiter)
    : parser_(std::make_unique<csv_parser>())
{
    // Every line break is reported, blank lines included, so that lines can be counted.
    csv_init(parser_.get(), CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
    csv_set_delim(parser_.get(), static_cast<unsigned char>(delimiter));
}

CsvReader::~CsvReader()
{
    csv_free(parser_.get());
}

bool CsvReader::feed(QByteArrayView bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    return csv_parse(parser_.get(), bytes.data(), size, &CsvReader::on_field, &CsvReader::on_record,
                     this) == size;
}

bool CsvReader::finish()
{
    return csv_fini(parser_.get(), &CsvReader::on_field, &CsvReader::on_record, this) == 0;
}

void CsvReader::on_field(void *field, std::size_t size, void *reader)
{
    auto *self = static_cast<CsvReader *>(reader);
    const QByteArrayView bytes(static_cast<const char *>(field), static_cast<qsizetype>(size));
    // A quoted field's own line breaks: CR LF, LF or a lone CR each end one line.
    self->breaks_in_fields_ += bytes.count('\n') + bytes.count('\r') - bytes.count("\r\n");
    self->current_.append(QString::fromUtf8(bytes));
}

void CsvReader::on_record(int terminator, void *reader)
{
    auto *self = static_cast<CsvReader *>(reader);
    const bool empty = self->current_.isEmpty();
    const int previous = std::exchange(self->last_terminator_, terminator);
    // The LF of a CR LF comes on its own, after the CR has ended the line.
    if (empty && terminator == '\n' && previous == '\r')
        return;
    if (!empty) {
        self->records_.push_back(std::move(self->current_));
        self->lines_.push_back(self->line_);
        self->current_.clear();
    }
    self->line_ += 1 + std::exchange(self->breaks_in_fields_, 0);
}

char CsvReader::guess_delimiter(QByteArrayView text)
{
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    bool started = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            // Blank lines before the header are not its line.
            if (started)
                break;
            continue;
        } else if (!quoted && c == ',') {
            ++commas;
        } else if (!quoted && c == ';') {
            ++semicolons;
        }
        started = true;
    }
    return semicolons > commas ? ';' : ',';
}

} // namespace vantora
