#pragma once

#include "utils/result.h"

#include <QImage>
#include <QString>

namespace vantora::documents {

// A payment QR code as a picture: black modules on white, with the standard quiet zone of four
// modules on every side.
class QrPicture
{
public:
    static constexpr int QUIET_ZONE = 4;

    // Refuses a payload whose CRC does not match, and anything the encoder cannot take.
    static ResultWith<QImage> draw(const QString &payload, int pixels_per_module = 8);
};

} // namespace vantora::documents
