#pragma once

#include "utils/result.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The bank transfer QR code of the Vietnamese interbank network: an EMVCo merchant-presented
// payload of tag-length-value fields closed by a CRC.
namespace vantora::vietqr {

struct Bank
{
    QString name;
    QString bin; // the acquirer id, six digits
};

// The banks offered for the receiving account, most used first.
extern const QList<Bank> BANKS;
std::optional<Bank> find_bank(const QString &bin);

// What a free text about the center's bank ("Vietcombank – STK 0123 456 789 – Chủ TK: NGUYEN
// VAN A") suggests for the receiving account: the first bank named, the first run of 6 to 19
// digits, and the holder after a "Chủ tài khoản"/"Chủ TK"/"Tên TK" label or else the first
// part in capitals. Empty where nothing fits; a suggestion to check, never saved unseen.
struct ProposedAccount
{
    QString bin;
    QString account_number;
    QString account_name;
};
ProposedAccount propose_account(const QString &bank_info);

inline constexpr int MAX_ACCOUNT_DIGITS = 19;
inline constexpr int MAX_AMOUNT_DIGITS = 13;
inline constexpr int MAX_MEMO_LENGTH = 25;

struct Transfer
{
    QString bin;
    QString account_number;
    std::int64_t amount = 0; // whole đồng
    QString memo;            // letters without tone marks, digits and spaces
};

// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, no reflection, no final xor.
std::uint16_t crc16(QByteArrayView data);

// The payload text, or why the transfer cannot be encoded.
ResultWith<QString> build_payload(const Transfer &transfer);

// One field of a payload; nested templates keep their value as text.
struct Field
{
    QString tag;
    QString value;
};
// The top-level fields in order, or nullopt when the text is not a well-formed sequence.
std::optional<QList<Field>> parse_fields(const QString &text);
QString field_value(const QList<Field> &fields, const QString &tag);

// A payload fit to be drawn: well formed, ending in a CRC field that matches its text.
Result check_payload(const QString &payload);

// Vietnamese text as banks take it: canonical decomposition with the combining marks dropped,
// "đ"/"Đ" as "d"/"D" (they have no decomposition).
QString without_tone_marks(const QString &text);
// "HP {student code} {MM yyyy}" in letters without tone marks, digits and spaces, within the
// memo's length.
QString tuition_memo(const QString &student_code, const QDate &month);

} // namespace vantora::vietqr
