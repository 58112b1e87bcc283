#include "utils/csv_reader.h"

#include <csv.h>

namespace vantora {

CsvReader::CsvReader(char delimiter)
    : parser_(std::make_unique<csv_parser>())
{
    csv_init(parser_.get(), CSV_STRICT | CSV_STRICT_FINI);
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
    self->current_.append(
        QString::fromUtf8(static_cast<const char *>(field), static_cast<qsizetype>(size)));
}

void CsvReader::on_record(int, void *reader)
{
    auto *self = static_cast<CsvReader *>(reader);
    self->records_.push_back(std::move(self->current_));
    self->current_.clear();
}

char CsvReader::guess_delimiter(QByteArrayView text)
{
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

} // namespace vantora
