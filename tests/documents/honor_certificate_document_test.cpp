/*
 * Builds honor certificates from invented records, writes them to PDF and reads the files back as
 * text, page counts and pictures. The helper honor() fixes class, month, category and date, so the
 * expected lines can be spelled out in the tests. Text checks cover what is said and picture
 * checks cover where it stands, by searching a rendered page for the colors of frame, logo and
 * signature. The last test needs no file: it checks how a stored card becomes the record that is
 * printed.
 */
#include "document_fixture.h"
#include "documents/honor_certificate_document.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using namespace documents;

// A4 lying on its side in PDF points (1/72 inch): 297 mm is about 842 and 210 mm about 595. It is
// compared as text, so the spacing matters.
const QString A4_LANDSCAPE = u"842 x 595"_s;

// A text of exactly the length, made of real words.
QString of_length(const QString &words, int length)
{
    // One repetition more than the division gives makes sure there is enough to cut. "Nguyễn Văn
    // An " has 14 characters, so for 120 it is repeated 120 / 14 + 1 = 9 times to 126 and cut to
    // 120. The words must not be empty, since their size is the divisor.
    QString text = words.repeated(length / words.size() + 1).left(length);
    // A space at the cut would vanish once whitespace is simplified, leaving the text one
    // character short of the wanted length.
    if (text.endsWith(u' '))
        text[length - 1] = u'A';
    return text;
}

HonorCertificatePrint honor(const QString &name, const QString &title,
                            const QString &description = {})
{
    // The class, category and month here come back in the tests as "Lớp IELTS-6.5 · Học tập ·
    // Tháng 05/2024", and the day as "ngày 31 tháng 5 năm 2024". Changing one means changing the
    // expected text too.
    return {.student_name = name,
            .title = title,
            .description = description,
            .category_label = u"Học tập"_s,
            .class_code = u"IELTS-6.5"_s,
            .month = u"2024-05"_s,
            .awarded_on = QDate(2024, 5, 31),
            .photo_path = {}};
}

// Short or as long as the records allow, a certificate is one landscape page that says all.
TEST_F(DocumentTest, ACertificateIsOneLandscapePageWhateverItsLength)
{
    const QString long_name = of_length(u"Tôn Nữ Hoàng Khánh Linh Đan Thanh Trúc Quỳnh "_s, 120);
    const QString long_title =
        of_length(u"Học sinh xuất sắc toàn diện kỳ thi Olympic tiếng Anh cấp thành phố "_s, 120);
    const QString longest_title = of_length(u"Giải nhất cuộc thi hùng biện tiếng Anh "_s, 200);
    const QString long_description = of_length(u"Em đã đạt điểm cao nhất lớp trong ba bài "
                                               u"kiểm tra liên tiếp và giúp đỡ các bạn. "_s,
                                               600);
    // Checks the helper itself: a shorter name would let the long cases pass without testing the
    // limit.
    ASSERT_EQ(long_name.size(), 120);
    struct Case
    {
        QString name;
        HonorCertificatePrint honor;
    };
    const Case cases[] = {
        {u"short"_s, honor(u"Nguyễn Văn An"_s, u"Học sinh xuất sắc"_s)},
        {u"long"_s, honor(long_name, long_title, u"Điểm trung bình 9,6."_s)},
        {u"longest"_s, honor(long_name, longest_title, long_description)},
        // Line breaks are kept: sixty short lines are far more than a page holds.
        {u"lines"_s, honor(long_name, long_title, u"Giỏi.\n"_s.repeated(60).trimmed())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = path(c.name + u".pdf"_s);
        ASSERT_TRUE(HonorCertificateDocument::build(letterhead(), c.honor).write_pdf(file).ok);
        EXPECT_EQ(pdf_page_count(file), 1);
        EXPECT_EQ(pdf_page_size(file), A4_LANDSCAPE);
        // Long names and titles wrap over several lines; simplifying turns each break into one
        // space, so they can be found as one string.
        const QString text = pdf_text(file).simplified();
        for (const QString &expected : {u"Trung tâm Anh ngữ Ánh Dương"_s, u"GIẤY KHEN"_s,
                                        u"Trao tặng em "_s + c.honor.student_name, c.honor.title,
                                        c.honor.description.left(80).simplified(),
                                        u"Lớp IELTS-6.5 · Học tập · Tháng 05/2024"_s,
                                        u"TP. Hồ Chí Minh, ngày 31 tháng 5 năm 2024"_s,
                                        u"Đại diện trung tâm"_s, u"Nguyễn Thị Lan"_s})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        // Neither the parents' note nor the address belongs on a certificate.
        EXPECT_FALSE(text.contains(u"Cảm ơn quý phụ huynh"_s));
        // "Trang 1/" begins the page counter of a sheet that runs over several pages.
        EXPECT_FALSE(text.contains(u"Trang 1/"_s));
    }
}

// Everything stands inside the frame; the center signs at the foot, on the right.
TEST_F(DocumentTest, ACertificateIsFramedAndSignedAtItsFoot)
{
    const QString file = path(u"certificate.pdf"_s);
    ASSERT_TRUE(HonorCertificateDocument::build(
                    letterhead(), honor(of_length(u"Nguyễn Văn An "_s, 120), u"Chuyên cần"_s))
                    .write_pdf(file)
                    .ok);
    // At 60 dpi the landscape page is roughly 702 by 496 pixels, which the limits below are
    // measured against.
    const QImage page = pdf_page_image(file, 1, 60, path(u"certificate.png"_s));
    ASSERT_FALSE(page.isNull());
    // The frame is found by its color, so the rectangle spans the outermost pixels of that color
    // on the page.
    const QRect frame = area_of(page, QColor(161, 98, 7));
    ASSERT_TRUE(frame.isValid());
    // The frame runs round the page's printable area (10 mm margins: 24 pixels at 60 dpi).
    EXPECT_NEAR(frame.left(), 24, 4);
    // QRect::right() is the last column inside the rectangle, so the margin is counted from the
    // last column of the page, width - 1. The same goes for the bottom.
    EXPECT_NEAR(page.width() - 1 - frame.right(), 24, 4);
    EXPECT_NEAR(frame.top(), 24, 4);
    EXPECT_NEAR(page.height() - 1 - frame.bottom(), 24, 4);
    const QRect signature = area_of(page, QColor(u"#1E3A8A"_s));
    const QRect logo = area_of(page, QColor(u"#2563EB"_s));
    ASSERT_TRUE(logo.isValid());
    EXPECT_LT(logo.bottom(), page.height() / 3);
    // The logo is centered, in the top third of the page.
    EXPECT_NEAR(logo.center().x(), page.width() / 2, 6);
    ASSERT_TRUE(signature.isValid());
    EXPECT_GT(signature.bottom(), page.height() * 3 / 4);
    // Being in the last quarter is not enough: the signature must also end above the frame's lower
    // edge.
    EXPECT_LT(signature.bottom(), frame.bottom());
}

TEST_F(DocumentTest, ACertificateIsDatedInTheCentersCity)
{
    // Each pair is an address and the city expected from it. "TP.HCM" is written out, "Thành phố"
    // before Hà Nội and "Tỉnh" are dropped, and a country or postal code at the end is passed
    // over. A street alone gives no city, nor does "Khu phố 3", although it contains the word
    // "phố".
    const std::pair<QString, QString> cases[] = {
        {u"12 Nguyễn Trãi, Phường Bến Thành, Quận 1, TP. Hồ Chí Minh"_s, u"TP. Hồ Chí Minh"_s},
        {u"5 Lê Lợi, Q.1, TP.HCM"_s, u"TP. Hồ Chí Minh"_s},
        {u"25 Tràng Tiền, Hoàn Kiếm, Thành phố Hà Nội, Việt Nam"_s, u"Hà Nội"_s},
        {u"Số 8 đường 30/4, Phường 9, Tỉnh Bà Rịa - Vũng Tàu"_s, u"Bà Rịa - Vũng Tàu"_s},
        {u"120 Trần Phú, Hải Châu, Đà Nẵng, 550000"_s, u"Đà Nẵng"_s},
        {u"12 Nguyễn Trãi"_s, QString()},
        {u"Khu phố 3, 12"_s, QString()},
        {QString(), QString()},
    };
    for (const auto &[address, city] : cases) {
        SCOPED_TRACE(address.toStdString());
        Letterhead head = letterhead();
        head.address = address;
        EXPECT_EQ(head.city(), city);
    }
    // Without a city the line is the day alone; without a day, dots to write it in.
    Letterhead head = letterhead();
    head.address.clear();
    HonorCertificatePrint undated = honor(u"Lê Minh"_s, u"Tiến bộ vượt bậc"_s);
    // A default QDate is invalid, which stands for a certificate without a day. It goes second, so
    // page 1 shows the dated line and page 2 the dotted one.
    undated.awarded_on = QDate();
    const QString file = path(u"no-city.pdf"_s);
    ASSERT_TRUE(
        HonorCertificateDocument::build_many(head, {honor(u"Lê Minh"_s, u"Tiến bộ"_s), undated})
            .write_pdf(file)
            .ok);
    // With no city before it the line starts with a capital "Ngày", unlike "TP. Hồ Chí Minh, ngày"
    // elsewhere.
    EXPECT_TRUE(pdf_text(file, 1).simplified().contains(u"Ngày 31 tháng 5 năm 2024"_s));
    EXPECT_TRUE(pdf_text(file, 2).simplified().contains(u"Ngày …… tháng …… năm ……"_s));
}

// Several certificates: one page each, in the order given, each with its own name only.
TEST_F(DocumentTest, CertificatesOfAMonthAreOnePageEach)
{
    const QList<HonorCertificatePrint> honors{honor(u"Nguyễn Văn An"_s, u"Học sinh giỏi"_s),
                                              honor(u"Trần Thị Bình"_s, u"Chuyên cần"_s),
                                              honor(u"Lê Hoàng Cường"_s, u"Tiến bộ"_s)};
    const QString file = path(u"month.pdf"_s);
    ASSERT_TRUE(HonorCertificateDocument::build_many(letterhead(), honors).write_pdf(file).ok);
    ASSERT_EQ(pdf_page_count(file), 3);
    // Nine checks, each in both directions: pages count from 1 and the list from 0, so page 2 must
    // hold honors[1] and neither of the others. This needs names that do not contain one another.
    for (int page = 1; page <= 3; ++page)
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(pdf_text(file, page).contains(honors[other].student_name), other == page - 1)
                << page << " " << other;
    // The name loses its accents and its spaces become underscores, and month "2024-05" is turned
    // round to "05-2024". For several certificates the name is left out.
    EXPECT_EQ(HonorCertificateDocument::file_name(honors.first()),
              u"GiayKhen_Nguyen_Van_An_05-2024.pdf"_s);
    EXPECT_EQ(HonorCertificateDocument::file_name(honors), u"GiayKhen_05-2024.pdf"_s);
    EXPECT_EQ(HonorCertificateDocument::file_name({honors[1]}),
              u"GiayKhen_Tran_Thi_Binh_05-2024.pdf"_s);
}

TEST(HonorPrint, ACardPrintsItsCategorysLabel)
{
    HonorCard card{.honor_id = u"h"_s,
                   .student_id = u"s"_s,
                   .student_name = u"Nguyễn Văn An"_s,
                   .class_code = u"KID-1"_s,
                   .category = u"competition"_s,
                   .title = u"Giải nhì hùng biện"_s,
                   .description = u"Cấp quận"_s,
                   .photo_file_id = u"f"_s,
                   .photo_path = u"/data/images/an.jpg"_s};
    // Month and day are passed beside the card, while the category key "competition" is turned
    // into its printed label.
    const HonorCertificatePrint print = honor_print(card, u"2024-05"_s, QDate(2024, 5, 31));
    EXPECT_EQ(print.student_name, card.student_name);
    EXPECT_EQ(print.title, card.title);
    EXPECT_EQ(print.description, card.description);
    EXPECT_EQ(print.category_label, u"Thi đấu"_s);
    EXPECT_EQ(print.class_code, u"KID-1"_s);
    EXPECT_EQ(print.month, u"2024-05"_s);
    EXPECT_EQ(print.awarded_on, QDate(2024, 5, 31));
    EXPECT_EQ(print.photo_path, u"/data/images/an.jpg"_s);
    // A key without a label prints nothing, rather than showing the raw key to the reader.
    card.category = u"olympiad"_s;
    EXPECT_TRUE(honor_print(card, u"2024-05"_s, {}).category_label.isEmpty());
}

} // namespace
} // namespace vantora::testing
