#pragma once

#include "documents/document_builder.h"
#include "services/honor_service.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vantora::documents {

// What a certificate and a card of the board print of an honor.
struct HonorCertificatePrint
{
    QString student_name;
    QString title;
    QString description;
    QString category_label; // "Học tập"
    QString class_code;     // empty: none
    QString month;          // "YYYY-MM"
    QDate awarded_on;       // the local day the place-and-date line names; invalid: left to fill
    QString photo_path;     // empty: none
};

// "GIẤY KHEN" on an A4 landscape page in a frame: the center's logo and name, "Trao tặng em
// {name}", the title, the place and day, the center's signature. Long texts shrink; a
// certificate never runs over its page.
class HonorCertificateDocument
{
public:
    static void add_to(DocumentBuilder &builder, const HonorCertificatePrint &honor);
    static DocumentBuilder build(const Letterhead &letterhead, const HonorCertificatePrint &honor);
    // One page each, in one PDF.
    static DocumentBuilder build_many(const Letterhead &letterhead,
                                      const QList<HonorCertificatePrint> &honors);
    // "GiayKhen_Nguyen_Van_An_05-2024.pdf"
    static QString file_name(const HonorCertificatePrint &honor);
    // One student's name as above; several: "GiayKhen_05-2024.pdf".
    static QString file_name(const QList<HonorCertificatePrint> &honors);
};

// What a certificate or the board prints of a card of the month's board; a category the program
// does not know (written by another tool) is left out.
HonorCertificatePrint honor_print(const HonorCard &card, const QString &month,
                                  const QDate &awarded_on);

// The shown month of a "YYYY-MM" key in file names: "05-2024".
QString month_in_file_name(const QString &month);

} // namespace vantora::documents
