#include "document_fixture.h"
#include "documents/honor_board_document.h"

using namespace Qt::StringLiterals;

namespace vantora::testing {
namespace {

using namespace documents;

const QString A4 = u"595 x 842"_s;
const QColor CARD_EDGE(u"#D6B36A"_s);

// Each card's name ends with "HS{n}" and its title with "DH{n}", so that a page's text tells
// whose cards it holds.
HonorBoardPrint board_of(int cards, bool long_names)
{
    const QString words = u"Tôn Nữ Hoàng Khánh Linh Đan Thanh Trúc Quỳnh "_s;
    HonorBoardPrint board{.month = u"2024-05"_s, .cards = {}};
    for (int i = 1; i <= cards; ++i) {
        const QString code = u"%1"_s.arg(i, 4, 10, QChar(u'0'));
        const QString name = long_names ? words.repeated(3).left(110).trimmed() : u"Nguyễn Văn"_s;
        board.cards.append({.student_name = name + u" HS"_s + code,
                            .title = u"Học sinh chăm ngoan tháng năm DH"_s + code,
                            .description = u"Không in trên bảng"_s,
                            .category_label = u"Chuyên cần"_s,
                            .class_code = u"KID-%1"_s.arg(i % 4),
                            .month = board.month,
                            .awarded_on = QDate(2024, 5, 31),
                            .photo_path = {}});
    }
    return board;
}

int pixels_near(const QImage &page, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) < 12 &&
                     std::abs(pixel.green() - colour.green()) < 12 &&
                     std::abs(pixel.blue() - colour.blue()) < 12;
        }
    return count;
}

// However many cards, every page says it is the month's board, and each card stands whole on
// one page.
TEST_F(DocumentTest, TheBoardContinuesUnderItsTitleAndNeverCutsACard)
{
    struct Case
    {
        int cards;
        bool long_names;
        int min_pages;
    };
    for (const Case &c :
         {Case{1, false, 1}, Case{12, false, 1}, Case{12, true, 2}, Case{40, true, 4}}) {
        SCOPED_TRACE(::testing::Message() << c.cards << (c.long_names ? " long" : ""));
        const HonorBoardPrint board = board_of(c.cards, c.long_names);
        const QString file = path(u"board-%1.pdf"_s.arg(c.cards));
        ASSERT_TRUE(HonorBoardDocument::build(letterhead(), board).write_pdf(file).ok);
        EXPECT_EQ(pdf_page_size(file), A4);
        const int pages = pdf_page_count(file);
        EXPECT_GE(pages, c.min_pages);
        QList<int> page_of(c.cards + 1, 0);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const QString text = pdf_text(file, page).simplified();
            for (const QString &expected :
                 {u"Trung tâm Anh ngữ Ánh Dương"_s, u"BẢNG VINH DANH"_s, u"Tháng 05/2024"_s})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
            EXPECT_EQ(text.contains(u"Trang %1/%2"_s.arg(page).arg(pages)), pages > 1);
            for (int i = 1; i <= c.cards; ++i) {
                const QString code = u"%1"_s.arg(i, 4, 10, QChar(u'0'));
                if (!text.contains(u"HS"_s + code))
                    continue;
                EXPECT_EQ(page_of[i], 0) << "card " << i << " on two pages";
                page_of[i] = page;
                EXPECT_TRUE(text.contains(u"DH"_s + code)) << "card " << i << " cut";
                EXPECT_TRUE(text.contains(u"Lớp KID-%1 · Chuyên cần"_s.arg(i % 4)));
            }
            EXPECT_FALSE(text.contains(u"Không in trên bảng"_s));
        }
        for (int i = 1; i <= c.cards; ++i)
            EXPECT_GT(page_of[i], 0) << "card " << i << " missing";
    }
    // A continued page starts with whole cards: the top edges of their frames are on it.
    const QString file = path(u"board-40.pdf"_s);
    for (int page = 2; page <= pdf_page_count(file); ++page) {
        SCOPED_TRACE(page);
        const QImage image = pdf_page_image(file, page, 60, path(u"board.png"_s));
        const QRect cards = area_of(image, CARD_EDGE);
        ASSERT_TRUE(cards.isValid());
        int edge = 0;
        for (int x = 0; x < image.width(); ++x)
            edge += area_of(image.copy(x, cards.top(), 1, 2), CARD_EDGE).isValid();
        EXPECT_GT(edge, image.width() / 2);
    }
}

// A card shows the student's photo cut to a portrait's shape; without one, or when it cannot be
// read, a neutral picture.
TEST_F(DocumentTest, TheBoardShowsPhotosOrANeutralPicture)
{
    const QString photo = path(u"wide.png"_s);
    QImage wide(900, 300, QImage::Format_RGB32);
    wide.fill(QColor(0, 200, 0));
    ASSERT_TRUE(wide.save(photo));
    const QColor grey(u"#9CA3AF"_s);

    const std::pair<QString, bool> cases[] = {
        {photo, true}, {QString(), false}, {path(u"missing.jpg"_s), false}};
    for (const auto &[photo_path, has_photo] : cases) {
        SCOPED_TRACE(photo_path.toStdString());
        HonorBoardPrint board = board_of(1, false);
        board.cards.first().photo_path = photo_path;
        const QString file = path(u"photo.pdf"_s);
        ASSERT_TRUE(HonorBoardDocument::build(letterhead(), board).write_pdf(file).ok);
        const QImage page = pdf_page_image(file, 1, 100, path(u"photo.png"_s));
        ASSERT_FALSE(page.isNull());
        const QRect green = area_of(page, QColor(0, 200, 0));
        EXPECT_EQ(green.isValid(), has_photo);
        // The neutral figure is a picture's worth of grey, not the grey edges of letters.
        EXPECT_EQ(pixels_near(page, grey) > 1500, !has_photo) << pixels_near(page, grey);
        if (has_photo) {
            EXPECT_NEAR(double(green.width()) / green.height(), 0.75, 0.05);
        }
    }
}

// The same photo on two cards (a student honored twice) and the neutral figure are each held once.
TEST_F(DocumentTest, TheBoardHoldsEachPictureOnce)
{
    const QString photo = path(u"an.png"_s);
    QImage portrait(300, 400, QImage::Format_RGB32);
    portrait.fill(QColor(70, 130, 180));
    ASSERT_TRUE(portrait.save(photo));
    HonorBoardPrint board = board_of(4, false);
    board.cards[0].photo_path = photo;
    board.cards[2].photo_path = photo;
    const QString file = path(u"pictures.pdf"_s);
    ASSERT_TRUE(HonorBoardDocument::build(letterhead(), board).write_pdf(file).ok);
    // The logo, the photo, the figure; drawn once, twice and twice.
    EXPECT_EQ(pictures_in(file), std::make_pair(3, 5));
}

TEST_F(DocumentTest, AnEmptyBoardSaysSo)
{
    const QString file = path(u"empty.pdf"_s);
    ASSERT_TRUE(HonorBoardDocument::build(letterhead(), {.month = u"2024-05"_s, .cards = {}})
                    .write_pdf(file)
                    .ok);
    EXPECT_EQ(pdf_page_count(file), 1);
    EXPECT_TRUE(pdf_text(file).simplified().contains(u"Chưa có vinh danh nào trong tháng."_s));
    EXPECT_EQ(HonorBoardDocument::file_name({.month = u"2024-05"_s, .cards = {}}),
              u"VinhDanh_05-2024.pdf"_s);
}

} // namespace
} // namespace vantora::testing
