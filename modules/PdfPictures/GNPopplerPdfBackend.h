#pragma once

#include "layout/Pictures/GNPdfPictureBackend.h"

// Reads PDF pictures through poppler; the PDF module's one backend.
class GNPopplerPdfBackend : public GNPdfPictureBackend
{
public:
    std::unique_ptr<GNPdfPictureDocument> open(const QByteArray &data, OpenProblem *problem) override;
    ImageCount declaredImages(const QByteArray &data, qint64 limit) override;
};
