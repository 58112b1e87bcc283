#include "documents/letterhead.h"

#include "services/center_service.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantora::documents {

namespace {

// An empty path and an unreadable file both give a null image, which DocumentBuilder tests for
// before it shows a picture.
QImage picture(const store::Document &center, const QString &key)
{
    const QString path = center.text(key);
    return path.isEmpty() ? QImage() : QImage(path);
}

// Written before the name of a province or city; the longer forms first.
const QStringList PLACE_PREFIXES = {u"Thành phố "_s, u"Tỉnh "_s, u"T.P. "_s, u"T.P."_s,
                                    u"TP. "_s,       u"TP."_s,   u"TP "_s};
// The country, or a postal code, may close an address after the province.
const QRegularExpression NOT_A_PLACE(u"^(Việt Nam|Viet Nam|Vietnam|VN|\\d+)$"_s,
                                     QRegularExpression::CaseInsensitiveOption);

} // namespace

QString Letterhead::city() const
{
    QStringList parts;
    for (const QString &part : address.split(u',', Qt::SkipEmptyParts))
        if (const QString trimmed = part.simplified();
            !trimmed.isEmpty() && !NOT_A_PLACE.match(trimmed).hasMatch())
            parts.append(trimmed);
    // A street alone ("12 Nguyễn Trãi") names no province.
    if (parts.size() < 2)
        return {};
    QString place = parts.last();
    for (const QString &prefix : PLACE_PREFIXES)
        if (place.startsWith(prefix, Qt::CaseInsensitive)) {
            place = place.mid(prefix.size()).trimmed();
            break;
        }
    if (place.isEmpty() || place.front().isDigit())
        return {};
    // Official papers name the city "TP. Hồ Chí Minh", never by the bare name or its initials.
    if (place.compare(u"Hồ Chí Minh"_s, Qt::CaseInsensitive) == 0 ||
        place.compare(u"HCM"_s, Qt::CaseInsensitive) == 0 ||
        place.compare(u"TPHCM"_s, Qt::CaseInsensitive) == 0)
        return u"TP. Hồ Chí Minh"_s;
    return place;
}

Letterhead Letterhead::from_center(const store::Document &center)
{
    return {.name = center.text(u"name"_s),
            .address = center.text(u"address"_s),
            .phone = center.text(u"phone"_s),
            .tax_code = center.text(u"tax_code"_s),
            .representative = center.text(u"representative"_s),
            .report_info = center.text(u"report_info"_s),
            .logo = picture(center, u"logo_path"_s),
            .signature = picture(center, u"signature_path"_s)};
}

Letterhead Letterhead::for_center(const QString &center_id)
{
    const std::optional<store::Document> center = CenterService().get_center(center_id);
    return center ? from_center(*center) : Letterhead();
}

} // namespace vantora::documents
