#pragma once

#include "store/document.h"

#include <QImage>
#include <QString>

namespace vantora::documents {

// What every printed page says about the center: the header's logo, name, address, phone and
// tax code, and the footer's text and signature picture.
struct Letterhead
{
    QString name;
    QString address;
    QString phone;
    QString tax_code;
    QString representative; // who signs for the center, under its signature picture
    QString report_info;
    QImage logo;      // null: none, or the stored copy cannot be read
    QImage signature; // likewise

    // The province or city a dated line names ("Hà Nội, ngày …"): the address's last part
    // without "Tỉnh" or "Thành phố" before it; empty when the address names none.
    QString city() const;

    // From a center document; the pictures are read from their stored copies.
    static Letterhead from_center(const store::Document &center);
    // The center's own, read from the database (one round trip); empty for an unknown center.
    static Letterhead for_center(const QString &center_id);
};

} // namespace vantora::documents
