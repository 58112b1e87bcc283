/*
 * Turns a bank transfer into the text of a QR code, checks such text, and draws transfer details
 * out of free text. build_payload refuses bad input, nests tag-length-value strings made by
 * field(), and closes them with the checksum from crc_text. check_payload takes the text apart
 * with parse_fields and recomputes the checksum over the same stretch. without_tone_marks serves
 * tuition_memo, whose result fits build_payload's memo rules, and propose_account, which compares
 * folded text with BANKS. Nothing here changes shared state.
 */
#include "utils/vietqr.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vantora::vietqr {

// propose_account searches for these names in text already stripped of tone marks, so a name must
// be spelled without them or it is never found.
const QList<Bank> BANKS = {
    {u"Vietcombank"_s, u"970436"_s},  {u"VietinBank"_s, u"970415"_s},
    {u"BIDV"_s, u"970418"_s},         {u"Agribank"_s, u"970405"_s},
    {u"Techcombank"_s, u"970407"_s},  {u"MB"_s, u"970422"_s},
    {u"ACB"_s, u"970416"_s},          {u"VPBank"_s, u"970432"_s},
    {u"TPBank"_s, u"970423"_s},       {u"Sacombank"_s, u"970403"_s},
    {u"VIB"_s, u"970441"_s},          {u"HDBank"_s, u"970437"_s},
    {u"SHB"_s, u"970443"_s},          {u"OCB"_s, u"970448"_s},
    {u"MSB"_s, u"970426"_s},          {u"SeABank"_s, u"970440"_s},
    {u"LPBank"_s, u"970449"_s},       {u"Eximbank"_s, u"970431"_s},
    {u"Nam A Bank"_s, u"970428"_s},   {u"NCB"_s, u"970419"_s},
    {u"SCB"_s, u"970429"_s},          {u"Vietbank"_s, u"970433"_s},
    {u"VietABank"_s, u"970427"_s},    {u"ABBANK"_s, u"970425"_s},
    {u"Bac A Bank"_s, u"970409"_s},   {u"BaoViet Bank"_s, u"970438"_s},
    {u"Kienlongbank"_s, u"970452"_s}, {u"PVcomBank"_s, u"970412"_s},
    {u"PGBank"_s, u"970430"_s},       {u"GPBank"_s, u"970408"_s},
    {u"Saigonbank"_s, u"970400"_s},   {u"Viet Capital Bank"_s, u"970454"_s},
};

namespace {

const QString BANK_REFUSED = u"Ngân hàng không có trong danh sách."_s;
const QString ACCOUNT_REFUSED = u"Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s;
const QString AMOUNT_REFUSED = u"Số tiền không hợp lệ."_s;
const QString MEMO_REFUSED =
    u"Nội dung chuyển khoản tối đa 25 ký tự, không dấu, không ký tự đặc biệt."_s;
const QString PAYLOAD_REFUSED = u"Mã QR không hợp lệ: sai mã kiểm tra."_s;

// The network's id for an account transfer ("to account", not to a card).
const QString NAPAS_GUID = u"A000000727"_s;
const QString SERVICE_TO_ACCOUNT = u"QRIBFTTA"_s;
const QString CRC_TAG = u"63"_s;

// Compares with '0' to '9' because QChar::isDigit also accepts digits of other scripts. Empty text
// is false, which is how an empty account number gets refused.
bool all_digits(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Some banks' apps drop or refuse every other character of a transfer's memo.
bool memo_character(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u' ';
}

// The length takes exactly two digits, so a value must stay within 99 characters or the text can't
// be parsed again. The longest one built here is the merchant template with a 19-digit account: 14
// + 37 + 12 = 63.
QString field(const QString &tag, const QString &value)
{
    return tag + u"%1"_s.arg(int(value.size()), 2, 10, QChar(u'0')) + value;
}

// Padded with zeros to four digits, since the CRC field has the fixed length "04", and put in
// upper case, the form check_payload compares with.
QString crc_text(const QString &text)
{
    return u"%1"_s.arg(uint(crc16(text.toLatin1())), 4, 16, QChar(u'0')).toUpper();
}

} // namespace

std::optional<Bank> find_bank(const QString &bin)
{
    for (const Bank &bank : BANKS)
        if (bank.bin == bin)
            return bank;
    return std::nullopt;
}

// Works bit by bit from the highest: each byte enters the upper half of the register, then eight
// shifts fold it in. Empty data gives 0xFFFF; the usual test text "123456789" gives 0x29B1.
std::uint16_t crc16(QByteArrayView data)
{
    std::uint16_t crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= static_cast<std::uint16_t>(static_cast<unsigned char>(byte) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

ResultWith<QString> build_payload(const Transfer &transfer)
{
    if (!find_bank(transfer.bin))
        return ResultWith<QString>::failure(BANK_REFUSED);
    if (!all_digits(transfer.account_number) || transfer.account_number.size() > MAX_ACCOUNT_DIGITS)
        return ResultWith<QString>::failure(ACCOUNT_REFUSED);
    const QString amount = QString::number(transfer.amount);
    if (transfer.amount <= 0 || amount.size() > MAX_AMOUNT_DIGITS)
        return ResultWith<QString>::failure(AMOUNT_REFUSED);
    // An empty memo passes, and its field is then left out altogether.
    if (!std::all_of(transfer.memo.begin(), transfer.memo.end(), memo_character) ||
        transfer.memo.size() > MAX_MEMO_LENGTH)
        return ResultWith<QString>::failure(MEMO_REFUSED);

    // Built from the inside out, as each length counts the finished inner text. Bank 970436 with
    // account 0123456789 gives "0006970436" and "01100123456789", 24 characters, which the
    // merchant template wraps behind "0124".
    const QString beneficiary =
        field(u"00"_s, transfer.bin) + field(u"01"_s, transfer.account_number);
    const QString merchant = field(u"00"_s, NAPAS_GUID) + field(u"01"_s, beneficiary) +
                             field(u"02"_s, SERVICE_TO_ACCOUNT);
    QString text = field(u"00"_s, u"01"_s) + field(u"01"_s, u"12"_s) + field(u"38"_s, merchant) +
                   field(u"53"_s, u"704"_s) + field(u"54"_s, amount) + field(u"58"_s, u"VN"_s);
    if (!transfer.memo.isEmpty())
        text += field(u"62"_s, field(u"08"_s, transfer.memo));
    // The checksum covers its own tag and length, so "6304" has to be in the text before crc_text
    // runs.
    text += CRC_TAG + u"04"_s;
    return ResultWith<QString>::success({}, text + crc_text(text));
}

// Splits one level only; the value of a nested template can be passed in again. "0002016304ABCD"
// gives 00 = "01" and 63 = "ABCD". Empty text yields an empty list, not nullopt.
std::optional<QList<Field>> parse_fields(const QString &text)
{
    QList<Field> fields;
    qsizetype at = 0;
    while (at < text.size()) {
        if (at + 4 > text.size())
            return std::nullopt;
        const QString tag = text.mid(at, 2);
        const QString length_text = text.mid(at + 2, 2);
        // toInt alone would take a sign or a space as part of the length, as in "+5".
        if (!all_digits(tag) || !all_digits(length_text))
            return std::nullopt;
        const int length = length_text.toInt();
        if (at + 4 + length > text.size())
            return std::nullopt;
        fields.append({tag, text.mid(at + 4, length)});
        at += 4 + length;
    }
    return fields;
}

// The first field with the tag wins. An absent tag and a field of length zero both read as empty.
QString field_value(const QList<Field> &fields, const QString &tag)
{
    for (const Field &f : fields)
        if (f.tag == tag)
            return f.value;
    return {};
}

Result check_payload(const QString &payload)
{
    const std::optional<QList<Field>> fields = parse_fields(payload);
    // The emptiness test must precede last(), which needs an element. Requiring a final CRC value
    // of four characters makes the cut below end right after "6304".
    if (!fields || fields->isEmpty() || fields->last().tag != CRC_TAG ||
        fields->last().value.size() != 4)
        return Result::failure(PAYLOAD_REFUSED);
    const QString covered = payload.left(payload.size() - 4);
    if (crc_text(covered) != fields->last().value.toUpper())
        return Result::failure(PAYLOAD_REFUSED);
    return Result::success();
}

// Drops every non-spacing mark, so vowel signs go along with tones: "ế" becomes "e" and "ơ"
// becomes "o".
QString without_tone_marks(const QString &text)
{
    QString folded;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == u'đ')
            folded.append(u'd');
        else if (c == u'Đ')
            folded.append(u'D');
        else
            folded.append(c);
    }
    return folded;
}

QString tuition_memo(const QString &student_code, const QDate &month)
{
    // Folding comes first; otherwise accented letters would be turned into spaces by the loop
    // instead of keeping their base letter.
    QString code = without_tone_marks(student_code);
    for (QChar &c : code)
        if (!memo_character(c))
            c = u' ';
    const QString head = u"HP "_s;
    // For a valid date this is 8 characters, which with the 3 of the head leaves 14 for the code.
    // "HS_0012" in March 2025 becomes "HP HS 0012 03 2025". The second trim removes a space the
    // cut may leave at the end.
    const QString tail = month.toString(u" MM yyyy"_s);
    // A code too long for the memo is cut, never the month the transfer pays.
    code = code.simplified().left(MAX_MEMO_LENGTH - head.size() - tail.size()).trimmed();
    return head + code + tail;
}

ProposedAccount propose_account(const QString &bank_info)
{
    ProposedAccount proposed;
    const QString plain = without_tone_marks(bank_info);
    qsizetype first_bank = -1;
    for (const Bank &bank : BANKS) {
        // The name must stand as a word of its own: "MB" is found in "MB 0123" but not in "thumb".
        const QRegularExpression named(
            u"(?<![A-Za-z0-9])"_s + QRegularExpression::escape(bank.name) + u"(?![A-Za-z0-9])"_s,
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch found = named.match(plain);
        // The earliest position in the text decides, not the order of BANKS.
        if (found.hasMatch() && (first_bank < 0 || found.capturedStart() < first_bank)) {
            first_bank = found.capturedStart();
            proposed.bin = bank.bin;
        }
    }
    // One digit and 5 to 18 more, with at most one separator between neighbours: "0123-456.789"
    // gives 0123456789. The look-arounds keep an unbroken run of 20 digits from being taken in
    // part.
    static const QRegularExpression number(u"(?<![0-9])[0-9](?:[ .-]?[0-9]){5,18}(?![0-9])"_s);
    if (const QRegularExpressionMatch found = number.match(bank_info); found.hasMatch())
        proposed.account_number = found.captured().remove(QRegularExpression(u"[ .-]"_s));
    // A dash separates only with white space on both sides, so hyphens inside numbers and names
    // survive.
    static const QRegularExpression separators(u"[\\n,;|]|\\s[-–]\\s"_s);
    static const QRegularExpression holder(
        u"^\\s*(?:chu\\s*(?:tai\\s*khoan|tk)|ten\\s*(?:tai\\s*khoan|tk)|ctk)\\s*[:.-]?\\s*"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = bank_info.split(separators);
    // Every part is tried for a label before capitals are considered, so a labelled holder wins
    // over an earlier part in capitals. A label with nothing behind it ends the search with an
    // empty name.
    for (const QString &part : parts) {
        const QRegularExpressionMatch labelled = holder.match(without_tone_marks(part));
        if (labelled.hasMatch()) {
            // The label's length is the same with or without tone marks.
            proposed.account_name = part.mid(labelled.capturedLength()).trimmed();
            return proposed;
        }
    }
    static const QRegularExpression digit(u"[0-9]"_s);
    for (const QString &part : parts) {
        const QString text = part.trimmed();
        const QString folded = without_tone_marks(text);
        const bool bank_name = std::any_of(BANKS.begin(), BANKS.end(), [&](const Bank &bank) {
            return folded.compare(bank.name, Qt::CaseInsensitive) == 0;
        });
        // Takes a part of at least two words without digits. Differing from its lower case proves
        // that it contains letters, and the bank test keeps "NAM A BANK" from passing as a person.
        if (text.contains(u' ') && !text.contains(digit) && text == text.toUpper() &&
            text != text.toLower() && !bank_name) {
            proposed.account_name = text;
            break;
        }
    }
    return proposed;
}

} // namespace vantora::vietqr
