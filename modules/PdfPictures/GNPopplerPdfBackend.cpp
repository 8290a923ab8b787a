/*
 * Opens a PDF from memory with poppler and hands back its first page, ready to measure and draw,
 * or the reason it could not. The same backend counts declared images from the raw bytes, and the
 * exported function gives the program its one shared instance.
 */
#include "modules/PdfPictures/GNPopplerPdfBackend.h"

#include "modules/PdfPictures/GNPdfImageCount.h"
#include "modules/PdfPictures/GNPopplerPdfDocument.h"

std::unique_ptr<GNPdfPictureDocument> GNPopplerPdfBackend::open(const QByteArray &data, OpenProblem *problem)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document) {
        *problem = OpenProblem::Damaged;
        return {};
    }
    if (document->isLocked()) {
        *problem = OpenProblem::Locked;
        return {};
    }
    std::unique_ptr<Poppler::Page> page;
    if (document->numPages() < 1 || !(page = document->page(0))) {
        *problem = OpenProblem::NoPage;
        return {};
    }
    *problem = OpenProblem::None;
    return std::make_unique<GNPopplerPdfDocument>(std::move(document), std::move(page));
}

// Call it while a document from open is alive, since the count needs poppler set up.
GNPdfPictureBackend::ImageCount GNPopplerPdfBackend::declaredImages(const QByteArray &data, qint64 limit)
{
    return GNPdfImageCount::count(data, limit);
}

// The module's entry point: the program loads the module and asks it for
// its backend, for the interface it was built with.
extern "C" Q_DECL_EXPORT GNPdfPictureBackend *gn_pdf_picture_backend(int interfaceVersion)
{
    if (interfaceVersion != GNPdfPictureBackend::kInterfaceVersion)
        return nullptr;
    // Made on the first accepted call and kept by the module: callers must not delete it.
    static GNPopplerPdfBackend backend;
    return &backend;
}
