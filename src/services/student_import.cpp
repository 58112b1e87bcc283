/*
 * Turns the bytes of a CSV file into student data, and builds the sample file that shows the
 * expected layout. Reading goes through the encoding check, the CSV reader, the search for the
 * header and then the rows one by one. A problem with the file as a whole ends the reading with a
 * refusal, while a bad row adds an error and the next rows are still checked. Nothing is stored
 * here. The Field enum ties columns, titles and examples together by position.
 */
#include "services/student_import.h"

#include "services/student_service.h"
#include "utils/clean_text.h"
#include "utils/csv_reader.h"
#include "utils/study_constants.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <tuple>
#include <variant>

using namespace Qt::StringLiterals;

namespace vantora {

namespace {

// The values index both Columns and STUDENT_CSV_HEADERS, so a new field goes at the same position
// in the enum, the titles and the example rows. FIELD_COUNT stays last because it sizes the array.
enum Field {
    FULL_NAME,
    DATE_OF_BIRTH,
    GENDER,
    PHONE,
    EMAIL,
    SCHOOL,
    GRADE,
    ADDRESS,
    PARENT_NAME,
    PARENT_PHONE,
    PARENT_EMAIL,
    NOTE,
    ENROLLED_AT,
    FIELD_COUNT
};

constexpr qsizetype CHUNK = 64 * 1024;
constexpr int READ_SHARE = 60; // percent of the progress spent reading, the rest checking

using Columns = std::array<qsizetype, FIELD_COUNT>;

// Maps each field to its column, or -1 when the title is absent. Columns may come in any order and
// unknown titles are ignored: a header of "Email, Họ tên" gives EMAIL 0, FULL_NAME 1 and -1 for
// the rest. If a title appears twice, the first one counts.
Columns find_columns(const QStringList &header)
{
    Columns columns;
    columns.fill(-1);
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString title = clean_text(header[i]);
        for (int field = 0; field < FIELD_COUNT; ++field)
            if (columns[field] < 0 &&
                title.compare(STUDENT_CSV_HEADERS[field], Qt::CaseInsensitive) == 0)
                columns[field] = i;
    }
    return columns;
}

// Translates the label written in the file into the stored value. Empty means no label matched,
// which read_student turns into a refusal.
QString gender_value(const QString &text)
{
    for (const StatusOption &option : GENDERS)
        if (text.compare(option.label, Qt::CaseInsensitive) == 0)
            return option.value;
    return {};
}

// The student of one record, or the first refusal of its values.
std::variant<models::StudentData, QString> read_student(const QStringList &record,
                                                        const Columns &columns)
{
    // An absent column and a row shorter than the header both read as blank: with the phone in
    // column 3, a row of three cells has no phone.
    const auto field = [&](Field f) {
        const qsizetype column = columns[f];
        return column >= 0 && column < record.size() ? clean_text(record[column]) : QString();
    };
    // Three outcomes: a blank cell is a valid missing date, a readable one is the date, and
    // anything else is the refusal text.
    const auto day = [&](Field f,
                         const QString &title) -> std::variant<std::optional<QDate>, QString> {
        const QString text = field(f);
        if (text.isEmpty())
            return std::optional<QDate>();
        // Single d and M allow unpadded dates such as 5/9/2023. A date that does not exist, such
        // as 31/02/2024, is refused.
        const QDate parsed = QDate::fromString(text, u"d/M/yyyy"_s);
        if (!parsed.isValid())
            return u"%1 \"%2\" không hợp lệ (định dạng dd/MM/yyyy)."_s.arg(title, text);
        return std::optional<QDate>(parsed);
    };
    models::StudentData data;
    data.full_name = field(FULL_NAME);
    for (const auto &[f, title, target] :
         {std::tuple{DATE_OF_BIRTH, u"Ngày sinh"_s, &data.date_of_birth},
          std::tuple{ENROLLED_AT, u"Ngày nhập học"_s, &data.enrolled_at}}) {
        // Both dates share these steps, each written through its pointer into data. The birth date
        // comes first, so its refusal is the one shown when both are wrong.
        auto parsed = day(f, title);
        if (auto *refusal = std::get_if<QString>(&parsed))
            return *refusal;
        *target = std::get<std::optional<QDate>>(parsed);
    }
    // A blank gender leaves the default in place; only a typed but unknown one is refused.
    if (const QString gender = field(GENDER); !gender.isEmpty()) {
        data.gender = gender_value(gender);
        if (data.gender.isEmpty())
            return u"Giới tính \"%1\" không hợp lệ (Nam hoặc Nữ)."_s.arg(gender);
    }
    data.phone = field(PHONE);
    data.email = field(EMAIL);
    data.school = field(SCHOOL);
    data.grade = field(GRADE);
    data.address = field(ADDRESS);
    data.parent_name = field(PARENT_NAME);
    data.parent_phone = field(PARENT_PHONE);
    data.parent_email = field(PARENT_EMAIL);
    data.note = field(NOTE);
    // The remaining rules are those of StudentService, applied once the fields are filled in.
    if (const auto refusal = StudentService::validate(data))
        return *refusal;
    return data;
}

// A row made only of separators counts as blank too, such as ",,,".
bool is_blank(const QStringList &record)
{
    return std::all_of(record.cbegin(), record.cend(),
                       [](const QString &field) { return clean_text(field).isEmpty(); });
}

} // namespace

// Serves as both the titles looked up in a file and the header of the sample, so changing one
// changes what is accepted.
const QStringList STUDENT_CSV_HEADERS = {
    u"Họ tên"_s,    u"Ngày sinh"_s,     u"Giới tính"_s, u"Số điện thoại"_s,
    u"Email"_s,     u"Trường"_s,        u"Khối lớp"_s,  u"Địa chỉ"_s,
    u"Phụ huynh"_s, u"SĐT phụ huynh"_s, u"Email phụ huynh"_s, u"Ghi chú"_s,
    u"Ngày nhập học"_s,
};

// Cells follow the order of the titles; the second row shows which cells can stay empty.
const QList<QStringList> STUDENT_CSV_EXAMPLES = {
    {u"Nguyễn Văn An"_s, u"20/07/2011"_s, u"Nam"_s, u"0901234567"_s, u"an.nguyen@gmail.com"_s,
     u"THCS Lê Quý Đôn"_s, u"8"_s, u"12 Lê Lợi, Quận 1, TP.HCM"_s, u"Nguyễn Văn Bình"_s,
     u"0912345678"_s, u"binh.nguyen@gmail.com"_s, u"Học buổi tối"_s, u"05/09/2023"_s},
    {u"Trần Thị Mai"_s, u"03/02/2012"_s, u"Nữ"_s, QString(), QString(), u"THCS Nguyễn Du"_s, u"7"_s,
     QString(), u"Trần Văn Hùng"_s, u"0987654321"_s, QString(), QString(), QString()},
};

QByteArray student_csv_sample()
{
    // RFC 4180: a field with a comma, a quote or a line break goes in quotes.
    const auto line = [](const QStringList &fields) {
        QStringList quoted;
        for (const QString &field : fields) {
            // The first example's address contains commas, so it is written in quotes; without
            // them it would split into three cells.
            const bool quote = field.contains(u',') || field.contains(u'"') ||
                               field.contains(u'\n') || field.contains(u'\r');
            quoted << (quote ? u'"' + QString(field).replace(u"\""_s, u"\"\""_s) + u'"' : field);
        }
        return quoted.join(u',').toUtf8() + "\r\n";
    };
    // The byte order mark tells spreadsheet programs that the text is UTF-8; read_student_csv
    // drops it again.
    QByteArray bytes = "\xEF\xBB\xBF" + line(STUDENT_CSV_HEADERS);
    for (const QStringList &example : STUDENT_CSV_EXAMPLES)
        bytes += line(example);
    return bytes;
}

// The caller looks at refusal first, then at errors, which may stand beside the students of good
// rows. The progress function may be empty.
StudentImportRows read_student_csv(const QByteArray &bytes, int max_rows,
                                   const std::function<void(int percent)> &progress)
{
    const auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    StudentImportRows result;
    QByteArrayView text(bytes);
    // Removed so that the mark does not become part of the first title.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    {
        // Stateless makes a character cut off at the end of the file an error instead of input to
        // be continued.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder runs only when its result is converted to a QString, so this has to come
        // before hasError is asked; the text itself is not needed.
        const QString decoded = utf8(text);
        Q_UNUSED(decoded)
        if (utf8.hasError()) {
            result.refusal = u"File không phải UTF-8. Hãy lưu lại file dưới dạng CSV UTF-8."_s;
            return result;
        }
    }

    CsvReader reader(CsvReader::guess_delimiter(text));
    bool well_formed = true;
    // Slices may end in the middle of a record, so one reader takes them all in order. The loop
    // stops at the first malformed slice.
    for (qsizetype start = 0; well_formed && start < text.size(); start += CHUNK) {
        well_formed = reader.feed(text.sliced(start, std::min(CHUNK, text.size() - start)));
        // For 200,000 bytes the first slice reports 60 * 65,536 / 200,000 = 19 percent. The
        // minimum keeps the last slice at 60, and an empty text never enters the loop, so there is
        // no division by zero.
        report(static_cast<int>(READ_SHARE * std::min(start + CHUNK, text.size()) / text.size()));
    }
    if (well_formed)
        well_formed = reader.finish();
    const std::vector<QStringList> &records = reader.records();
    if (!well_formed) {
        result.refusal =
            u"Dòng %1: dấu ngoặc kép không đúng định dạng CSV."_s.arg(reader.current_line());
        return result;
    }
    report(READ_SHARE);

    // Blank lines before the header are skipped.
    const auto header = std::find_if_not(records.cbegin(), records.cend(), is_blank);
    if (header == records.cend()) {
        result.refusal = u"File trống: không có dòng tiêu đề và dữ liệu."_s;
        return result;
    }
    const Columns columns = find_columns(*header);
    // The name is the one column a file must have; other missing columns read as blank.
    if (columns[FULL_NAME] < 0) {
        result.refusal = u"File thiếu cột \"Họ tên\" ở dòng tiêu đề."_s;
        return result;
    }

    // Counted before the rows are checked, so a file over the limit is refused early. Blank rows
    // do not count towards it.
    const auto students = std::count_if(
        header + 1, records.cend(), [](const QStringList &record) { return !is_blank(record); });
    if (students > max_rows) {
        const QLocale vietnamese(QLocale::Vietnamese, QLocale::Vietnam);
        result.refusal =
            u"File có %1 học sinh, nhiều hơn giới hạn %2 học sinh mỗi lần nhập. Hãy "
            u"chia thành nhiều file nhỏ hơn."_s.arg(vietnamese.toString(qlonglong(students)),
                                                    vietnamese.toString(max_rows));
        return result;
    }

    // Includes the header, so it is at least 1.
    const auto total = static_cast<qsizetype>(records.cend() - header);
    for (auto record = header + 1; record != records.cend(); ++record) {
        if (is_blank(*record))
            continue;
        // The line number comes from the reader because a quoted line break makes a record span
        // several lines. It is indexed from the first record, not from the header.
        const qsizetype row = reader.record_lines()[std::size_t(record - records.cbegin())];
        auto student = read_student(*record, columns);
        if (auto *refusal = std::get_if<QString>(&student))
            result.errors << u"Dòng %1: %2"_s.arg(row).arg(*refusal);
        else
            result.students.push_back(std::move(std::get<models::StudentData>(student)));
        // With a total of 4,000, row 1,000 after the header reports 60 + 40 * 1,000 / 4,000 = 70
        // percent.
        if ((record - header) % 500 == 0)
            report(READ_SHARE + static_cast<int>((100 - READ_SHARE) * (record - header) / total));
    }
    // If rows were refused, their errors already explain why there are no students.
    if (result.errors.isEmpty() && result.students.empty())
        result.refusal = u"File chỉ có dòng tiêu đề, không có học sinh nào."_s;
    report(100);
    return result;
}

} // namespace vantora
