#pragma once

#include "layout/Pictures/GNPdfPictureDocument.h"

#include <poppler-qt6.h>

#include <memory>

// A PDF picture's first page drawn through poppler's own rasteriser, the
// one its tools use on any file (its painter output makes a picture of
// whatever size an image inside the PDF declares, and a few bytes can
// declare gigabytes).
class GNPopplerPdfDocument : public GNPdfPictureDocument
{
public:
    GNPopplerPdfDocument(std::unique_ptr<Poppler::Document> document, std::unique_ptr<Poppler::Page> page);

    QSizeF pageSize() const override;
    QImage render(qreal xres, qreal yres, const std::function<bool()> &shouldStop) override;

private:
    std::unique_ptr<Poppler::Document> mDocument;
    std::unique_ptr<Poppler::Page> mPage;
};
