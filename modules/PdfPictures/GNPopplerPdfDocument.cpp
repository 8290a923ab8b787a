#include "modules/PdfPictures/GNPopplerPdfDocument.h"

namespace {
// Poppler asks this every few operations, with the caller's question.
bool askCaller(const QVariant &closure)
{
    const auto *shouldStop = reinterpret_cast<const std::function<bool()> *>(closure.value<quintptr>());
    return (*shouldStop)();
}
} // namespace

GNPopplerPdfDocument::GNPopplerPdfDocument(std::unique_ptr<Poppler::Document> document, std::unique_ptr<Poppler::Page> page)
    : mDocument(std::move(document))
    , mPage(std::move(page))
{
    mDocument->setRenderHint(Poppler::Document::Antialiasing);
    mDocument->setRenderHint(Poppler::Document::TextAntialiasing);
    // Paper shows through where the page draws nothing: the page is drawn
    // on no ground at all, its pixels keeping their alpha (with the paper
    // colour alone poppler fills the ground black).
    mDocument->setPaperColor(Qt::transparent);
    mDocument->setRenderHint(Poppler::Document::IgnorePaperColor);
}

QSizeF GNPopplerPdfDocument::pageSize() const
{
    return mPage->pageSizeF();
}

QImage GNPopplerPdfDocument::render(qreal xres, qreal yres, const std::function<bool()> &shouldStop)
{
    return mPage->renderToImage(xres, yres, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr, &askCaller,
                                QVariant::fromValue(quintptr(&shouldStop)));
}
