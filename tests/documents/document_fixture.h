#pragma once

#include "documents/letterhead.h"
#include "support/pdf_tools.h"

#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

namespace vantora::testing {

// The bounding box of the pixels close to a colour on a rendered page.
QRect area_of(const QImage &page, const QColor &colour);
// The distinct pictures of a PDF and how many times they are drawn, as pdfimages lists them.
std::pair<int, int> pictures_in(const QString &file);

// A folder for the PDFs of one test (kept when VANTORA_KEEP_PDFS names a folder to copy them
// to, for looking at them) and a center's letterhead with a logo and a signature picture.
class DocumentTest : public ::testing::Test
{
public:
    static documents::Letterhead letterhead();

protected:
    void TearDown() override;

    QString path(const QString &name) const { return folder_.filePath(name); }

    QTemporaryDir folder_;
};

} // namespace vantora::testing
