/*
 * Draws a sample letterhead in code and offers two ways to inspect a finished PDF. A test builds a
 * document from letterhead(), writes it below folder_, then measures a rendered page with area_of
 * or counts its pictures with pictures_in. TearDown runs while folder_ still exists, so files can
 * be copied out before QTemporaryDir deletes them.
 */
#include "document_fixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSet>

using namespace Qt::StringLiterals;

namespace vantora::testing {

QRect area_of(const QImage &page, const QColor &colour)
{
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so a page without
    // the colour returns a box whose isValid() is false.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 40 &&
                std::abs(pixel.green() - colour.green()) < 40 &&
                std::abs(pixel.blue() - colour.blue()) < 40)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

void DocumentTest::TearDown()
{
    const QString keep = qEnvironmentVariable("VANTORA_KEEP_PDFS");
    if (keep.isEmpty())
        return;
    QDir().mkpath(keep);
    const QString test =
        QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const QString &name : QDir(folder_.path()).entryList(QDir::Files)) {
        // QFile::copy refuses to overwrite, so a copy kept from an earlier run has to go first.
        QFile::remove(QDir(keep).filePath(test + u'-' + name));
        QFile::copy(folder_.filePath(name), QDir(keep).filePath(test + u'-' + name));
    }
}

std::pair<int, int> pictures_in(const QString &file)
{
    QProcess list;
    list.start(u"pdfimages"_s, {u"-list"_s, file});
    list.waitForFinished(60000);
    QSet<QString> objects;
    int drawn = 0;
    for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ');
        // Column 2 is the row's type: asking for "image" drops the header, the ruler and the soft
        // masks (smask) of transparent pictures. Column 10 is the object number, which repeats
        // when one stored picture is drawn again.
        if (fields.size() > 11 && fields[2] == u"image"_s) {
            ++drawn;
            objects.insert(fields[10]);
        }
    }
    return {int(objects.size()), drawn};
}

documents::Letterhead DocumentTest::letterhead()
{
    QImage logo(240, 240, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    {
        // The block ends the painter before the image is handed on.
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(u"#2563EB"_s));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(10, 10, 220, 220);
        painter.setPen(Qt::white);
        QFont font(u"Noto Sans"_s);
        font.setPixelSize(120);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(logo.rect(), Qt::AlignCenter, u"V"_s);
    }
    QImage signature(300, 120, QImage::Format_ARGB32);
    signature.fill(Qt::transparent);
    {
        QPainter painter(&signature);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(u"#1E3A8A"_s), 5));
        QPainterPath stroke(QPointF(10, 90));
        stroke.cubicTo(60, 0, 110, 130, 160, 40);
        stroke.cubicTo(200, 0, 230, 110, 290, 30);
        painter.drawPath(stroke);
    }
    return {.name = u"Trung tâm Anh ngữ Ánh Dương"_s,
            .address = u"12 Nguyễn Trãi, Phường Bến Thành, Quận 1, TP. Hồ Chí Minh"_s,
            .phone = u"028 3822 1234"_s,
            .tax_code = u"0312345678"_s,
            .representative = u"Nguyễn Thị Lan"_s,
            .report_info = u"Cảm ơn quý phụ huynh đã tin tưởng Ánh Dương."_s,
            .logo = logo,
            .signature = signature};
}

} // namespace vantora::testing
