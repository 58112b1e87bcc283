/*
 * Payment QR text is built from a transfer, then taken apart again to check each field and the
 * closing checksum. The payload is a chain of tag, two-digit length and value, and some values
 * hold further chains of the same form, so parse_fields is applied level by level. The remaining
 * tests cover what feeds a transfer: the bank list, memo text folded to plain letters, and a
 * receiving account suggested from free text. Memos made by tuition_memo are passed to
 * build_payload to show that the two agree.
 */
#include "utils/vietqr.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace vantora {
namespace {

using vietqr::Transfer;

TEST(VietQr, CrcIsCcittFalse)
{
    // The check value of CRC-16/CCITT-FALSE.
    EXPECT_EQ(vietqr::crc16("123456789"), 0x29B1);
    // With no input the register keeps its starting value.
    EXPECT_EQ(vietqr::crc16(""), 0xFFFF);
}

TEST(VietQr, PayloadMatchesAnIndependentEncoding)
{
    // Written out by hand (field by field, CRC from Python's binascii.crc_hqx with 0xFFFF).
    const ResultWith<QString> payload =
        vietqr::build_payload({u"970436"_s, u"0123456789"_s, 1500000, u"HP HS00001 12 2026"_s});
    ASSERT_TRUE(payload.ok) << payload.message.toStdString();
    // Reading one field: "54", "07", "1500000" is tag 54 with a value of 7 characters. Nested
    // lengths add up: the memo has 18 characters, so its field takes 22 with tag and length, and
    // 22 is the length given for tag 62.
    EXPECT_EQ(*payload.value,
              u"00020101021238540010A00000072701240006970436011001234567890208QRIBFTTA530370454"
              "0715000005802VN62220818HP HS00001 12 2026630486FE"_s);
    EXPECT_TRUE(vietqr::check_payload(*payload.value).ok);
}

TEST(VietQr, EveryFieldOfThePayload)
{
    struct Case
    {
        QString bin;
        QString account;
        std::int64_t amount;
        QString memo;
    };
    // The rows reach the limits: accounts of 1 and 19 digits, amounts of 1 and 9999999999999,
    // memos of 1 and 25 characters.
    const Case cases[] = {
        {u"970436"_s, u"1"_s, 1, u"HP HS00001 01 2026"_s},
        {u"970418"_s, u"1234567890123456789"_s, 9999999999999, u"HP HS12345 12 2026"_s},
        {u"970454"_s, u"0071000123456"_s, 1005000, u"A"_s},
        {u"970422"_s, u"99"_s, 350000, u"1234567890123456789012345"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        const ResultWith<QString> payload =
            vietqr::build_payload({c.bin, c.account, c.amount, c.memo});
        ASSERT_TRUE(payload.ok) << payload.message.toStdString();
        const auto fields = vietqr::parse_fields(*payload.value);
        ASSERT_TRUE(fields);
        QStringList tags;
        for (const vietqr::Field &field : *fields)
            tags.append(field.tag);
        // The order is checked too. Tag 63 has to come last because its checksum covers the text
        // before it.
        EXPECT_EQ(tags, (QStringList{u"00"_s, u"01"_s, u"38"_s, u"53"_s, u"54"_s, u"58"_s, u"62"_s,
                                     u"63"_s}));
        EXPECT_EQ(vietqr::field_value(*fields, u"00"_s), u"01"_s);
        EXPECT_EQ(vietqr::field_value(*fields, u"01"_s), u"12"_s);
        // Three levels deep: tag 38 holds a chain whose tag 01 holds another, with the bank's bin
        // and the account number.
        const auto merchant = vietqr::parse_fields(vietqr::field_value(*fields, u"38"_s));
        ASSERT_TRUE(merchant);
        EXPECT_EQ(vietqr::field_value(*merchant, u"00"_s), u"A000000727"_s);
        EXPECT_EQ(vietqr::field_value(*merchant, u"02"_s), u"QRIBFTTA"_s);
        const auto beneficiary = vietqr::parse_fields(vietqr::field_value(*merchant, u"01"_s));
        ASSERT_TRUE(beneficiary);
        EXPECT_EQ(vietqr::field_value(*beneficiary, u"00"_s), c.bin);
        EXPECT_EQ(vietqr::field_value(*beneficiary, u"01"_s), c.account);
        EXPECT_EQ(vietqr::field_value(*fields, u"53"_s), u"704"_s);
        EXPECT_EQ(vietqr::field_value(*fields, u"54"_s), QString::number(c.amount));
        EXPECT_EQ(vietqr::field_value(*fields, u"58"_s), u"VN"_s);
        const auto additional = vietqr::parse_fields(vietqr::field_value(*fields, u"62"_s));
        ASSERT_TRUE(additional);
        EXPECT_EQ(vietqr::field_value(*additional, u"08"_s), c.memo);
        // Cuts off the four checksum digits but keeps "6304", since the checksum also covers its
        // own tag and length. The value is padded with zeros to four upper-case hex digits, so
        // 0xAF would be written 00AF.
        const QString covered = payload.value->left(payload.value->size() - 4);
        EXPECT_TRUE(covered.endsWith(u"6304"_s));
        EXPECT_EQ(
            vietqr::field_value(*fields, u"63"_s),
            u"%1"_s.arg(uint(vietqr::crc16(covered.toLatin1())), 4, 16, QChar(u'0')).toUpper());
    }
}

TEST(VietQr, RefusesWhatCannotBePaid)
{
    struct Case
    {
        Transfer transfer;
        QString message;
    };
    const QString bank = u"Ngân hàng không có trong danh sách."_s;
    const QString account = u"Số tài khoản chỉ gồm chữ số, tối đa 19 số."_s;
    const QString amount = u"Số tiền không hợp lệ."_s;
    const QString memo =
        u"Nội dung chuyển khoản tối đa 25 ký tự, không dấu, không ký tự đặc biệt."_s;
    // Each row breaks one rule, so the message shows which check refused it. Several sit one step
    // past a limit: 20 account digits, 10000000000000 đồng, 26 memo characters.
    const Case cases[] = {
        {{u"970999"_s, u"123"_s, 1000, {}}, bank},
        {{u""_s, u"123"_s, 1000, {}}, bank},
        {{u"970436"_s, u"12A45"_s, 1000, {}}, account},
        {{u"970436"_s, u""_s, 1000, {}}, account},
        {{u"970436"_s, u"12 345"_s, 1000, {}}, account},
        {{u"970436"_s, u"12345678901234567890"_s, 1000, {}}, account},
        {{u"970436"_s, u"123"_s, 0, {}}, amount},
        {{u"970436"_s, u"123"_s, -5, {}}, amount},
        {{u"970436"_s, u"123"_s, 10000000000000, {}}, amount},
        {{u"970436"_s, u"123"_s, 1000, u"12345678901234567890123456"_s}, memo},
        {{u"970436"_s, u"123"_s, 1000, u"Học phí"_s}, memo},
        {{u"970436"_s, u"123"_s, 1000, u"HP HS1 12-2026"_s}, memo},
        {{u"970436"_s, u"123"_s, 1000, u"HP#HS1"_s}, memo},
    };
    for (const Case &c : cases) {
        const ResultWith<QString> payload = vietqr::build_payload(c.transfer);
        EXPECT_FALSE(payload.ok) << c.transfer.account_number.toStdString();
        EXPECT_EQ(payload.message, c.message);
        // A refused transfer carries no value, so callers must test ok before dereferencing it.
        EXPECT_FALSE(payload.value);
    }
}

TEST(VietQr, CheckRefusesAWrongOrMissingCrc)
{
    const QString good =
        *vietqr::build_payload({u"970436"_s, u"0123456789"_s, 1500000, u"HP"_s}).value;
    QString wrong_crc = good;
    // Picks a digit that surely differs: 0 becomes 1 and anything else becomes 0.
    wrong_crc[wrong_crc.size() - 1] = wrong_crc.back() == u'0' ? u'1' : u'0';
    QString changed_amount = good;
    // The new amount has the same length, so the fields still parse and the checksum is what gives
    // the change away.
    changed_amount.replace(u"1500000"_s, u"1600000"_s);
    const QString refused = u"Mã QR không hợp lệ: sai mã kiểm tra."_s;
    // Dropping 8 characters removes the whole checksum field, and dropping 1 leaves it too short.
    // Empty and unrelated text get the same message as a wrong checksum.
    for (const QString &payload : {wrong_crc, changed_amount, good.left(good.size() - 8),
                                   good.left(good.size() - 1), QString(), u"not a payload"_s}) {
        const Result checked = vietqr::check_payload(payload);
        EXPECT_FALSE(checked.ok) << payload.toStdString();
        EXPECT_EQ(checked.message, refused);
    }
    // The checksum is written in upper case but accepted in lower case.
    EXPECT_TRUE(vietqr::check_payload(good.left(good.size() - 4) + good.right(4).toLower()).ok);
}

TEST(VietQr, MemoIsFoldedWithoutToneMarks)
{
    // Đ and đ have no Unicode decomposition, so stripping combining marks would leave them; they
    // need a replacement of their own.
    const std::pair<QString, QString> cases[] = {
        {u"Học phí tháng 12"_s, u"Hoc phi thang 12"_s},
        {u"ĐẶNG Thị Ánh Tuyết"_s, u"DANG Thi Anh Tuyet"_s},
        {u"đường Ưng Ơn ỹ"_s, u"duong Ung On y"_s},
        // Already decomposed input folds the same.
        {u"Vie\u0302\u0323t"_s, u"Viet"_s},
        {u"HS00001"_s, u"HS00001"_s},
    };
    for (const auto &[text, folded] : cases)
        EXPECT_EQ(vietqr::without_tone_marks(text), folded);
}

TEST(VietQr, TuitionMemoKeepsToLettersDigitsAndSpaces)
{
    // "HP " and " 12 2026" use 11 of the 25 memo characters, leaving 14 for the code, so the
    // alphabet is cut after N. Other signs become spaces, and a space left at the cut is dropped,
    // as in the last row. The day of the date is not used.
    const std::pair<QString, QString> cases[] = {
        {u"HS00123"_s, u"HP HS00123 12 2026"_s},
        {u"HSĐ01"_s, u"HP HSD01 12 2026"_s},
        {u"HS-01/b_2"_s, u"HP HS 01 b 2 12 2026"_s},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, u"HP ABCDEFGHIJKLMN 12 2026"_s},
        {u"ABCDEFGHIJKLM-OP"_s, u"HP ABCDEFGHIJKLM 12 2026"_s},
    };
    for (const auto &[code, memo] : cases) {
        EXPECT_EQ(vietqr::tuition_memo(code, QDate(2026, 12, 21)), memo) << code.toStdString();
        EXPECT_TRUE(vietqr::build_payload({u"970436"_s, u"123"_s, 1000, memo}).ok);
    }
}

// Count and first entry are pinned, so adding, removing or reordering banks can fail here. An
// unknown bin finds nothing, and build_payload refuses that same bin.
TEST(VietQr, BanksAreTheNetworkList)
{
    EXPECT_EQ(vietqr::BANKS.size(), 32);
    EXPECT_EQ(vietqr::BANKS.first().name, u"Vietcombank"_s);
    EXPECT_EQ(vietqr::find_bank(u"970422"_s)->name, u"MB"_s);
    EXPECT_FALSE(vietqr::find_bank(u"970999"_s));
}

TEST(VietQr, TheCentersBankTextSuggestsTheReceivingAccount)
{
    const struct
    {
        const char *text;
        QString bin;
        // Empty when no usable number is found; the bank may still be proposed, as with VPBank.
        QString number;
        QString name;
    } cases[] = {
        {"Vietcombank – STK 0123 456 789 – Chủ TK: NGUYỄN VĂN AN", u"970436"_s, u"0123456789"_s,
         u"NGUYỄN VĂN AN"_s},
        {"Ngân hàng TMCP Á Châu (ACB)\nSố tài khoản: 1900-1234-5678\nTên tài khoản: Trung tâm "
         "Ánh Dương",
         u"970416"_s, u"190012345678"_s, u"Trung tâm Ánh Dương"_s},
        // No label: the part in capitals.
        {"MB Bank, 0987654321, TRUNG TAM ANH NGU ANH DUONG", u"970422"_s, u"0987654321"_s,
         u"TRUNG TAM ANH NGU ANH DUONG"_s},
        {"chuyển khoản qua VPBank 12345", u"970432"_s, QString(), QString()},
        {"TPBank; 00001234567890123456789", u"970423"_s, QString(), QString()},
        {"", QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        const vietqr::ProposedAccount proposed = vietqr::propose_account(QString::fromUtf8(c.text));
        EXPECT_EQ(proposed.bin, c.bin) << c.text;
        EXPECT_EQ(proposed.account_number, c.number) << c.text;
        EXPECT_EQ(proposed.account_name, c.name) << c.text;
    }
}

} // namespace
} // namespace vantora
