#include "layout/Printing/GNPrinterLayoutPrintingView.h"

#include "core/Sets/GNSetsManager.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "layout/Pictures/GNPdfPictureProcess.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/StringTable.h"
#include "platform/Files/FileBytes.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Fonts/FontActivation.h"
#include "platform/Printing/PrintInfo.h"

#include <QDebug>
#include <QFileInfo>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <atomic>
#include <cmath>

namespace {
#ifdef __GLIBC__
constexpr quint64 kFontBytesBetweenTrims = 32 * 1024 * 1024;
#endif
std::atomic<quint64> gMemoryGivenBack{0};
GNPrinterLayoutPrintingView::LoadError unreadableDocumentError(const QString &path, const QString &detail)
{
    GNPrinterLayoutPrintingView::LoadError error;
    error.domain = GNPrinterLayoutPrintingView::kErrorDomain;
    error.code = GNPrinterLayoutPrintingView::kUnreadableDocumentError;
    error.description =
        StringTable::errorString(QStringLiteral("Glyphnest layout document data could not be read for an unknown reason."));
    error.failureReason = detail.isEmpty() ? StringTable::errorString(QStringLiteral("An unknown error occured.")) : detail;
    error.path = path;
    return error;
}
} // namespace

GNPrinterLayoutPrintingView::GNPrinterLayoutPrintingView(const QRectF &frame)
    : mFrame(frame), mBytesReadAtTrim(FileBytes::bytesRead())
{
}

GNPrinterLayoutPrintingView::GNPrinterLayoutPrintingView(const QRectF &frame, const FieldList &fields)
    : mLayoutFields(fields), mFrame(frame), mBytesReadAtTrim(FileBytes::bytesRead())
{
    mHasLayout = true;
    setPrintInfo(PrintInfo::sharedPrintInfo());
    calcPageCount();
}

GNPrinterLayoutPrintingView::~GNPrinterLayoutPrintingView() = default;

void GNPrinterLayoutPrintingView::setPrinterLayout(const GNSetsPrinterLayoutRef &layout)
{
    mLastLoadError.reset();
    QString path = layout.getPath();
    if (path.isNull())
        path = layout.requestedPath();
    mLeftOutFields = 0;
    mLeftOutProblem.clear();
    const std::optional<FieldList> fields = loadLayout(path);
    mLayoutFields = fields.value_or(FieldList());
    mHasLayout = true;
    // The page range shown follows at once, even when no page comes of it.
    setNumberOfPages(0);
    calcPageCount();
    updateFrame();
}

std::optional<GNPrinterLayoutPrintingView::FieldList> GNPrinterLayoutPrintingView::loadLayout(const QString &path)
{
    QString readError;
    // The layout's folder is opened once: the layout and the pictures it
    // names by path are read beneath it, never from a folder put in its
    // place meanwhile.
    const auto folder = GNLayoutPictureReader::openLayoutFolder(path.isEmpty() ? QString() : QFileInfo(path).absolutePath());
    const auto bytes = path.isEmpty()
        ? std::nullopt
        : GNLayoutLimits::readLayoutFile(GNLayoutPictureReader::layoutFolderDescriptor(*folder), path, &readError);
    if (!bytes) {
        mLastLoadError = unreadableDocumentError(path, path.isEmpty() ? QStringLiteral("The layout file was not found.")
                                                                      : readError);
        return std::nullopt;
    }
    LoadError error;
    const std::optional<QVariantMap> dictionary = drawDocumentDictionaryFromData(*bytes, &error);
    if (!dictionary) {
        error.path = path;
        mLastLoadError = error;
        return std::nullopt;
    }
    if (const auto printInfo = PrintInfo::applicationPrintInfo())
        setPrintInfo(*printInfo);
    const QVariant layers = dictionary->value(kLayersListKey);
    // A document whose layers are not a list of dictionaries is no layout
    // this program can print.
    if (layers.isValid()
        && (layers.typeId() != QMetaType::QVariantList
            || (!layers.toList().isEmpty() && layers.toList().first().typeId() != QMetaType::QVariantMap))) {
        mLastLoadError = unreadableDocumentError(path, QStringLiteral("Its list of layers is damaged."));
        return std::nullopt;
    }
    // Pictures named by path are read from the layout's own folder only.
    const GNLayoutPictureReader::FolderScope pictures(folder);
    // Reading the PDF pictures takes from what one print may give them, as
    // drawing them does (GNPrinterLayoutPrintOperation::drawPages).
    const GNPdfPictureProcess::PictureTotal reading;
    const std::optional<LayerList> made = layoutFieldsFromDrawDocumentDictionary(*dictionary);
    if (!made || made->isEmpty())
        return std::nullopt;
    const FieldList fields = firstLayerFields(*made);
    noteLeftOutFields(*dictionary, int(fields.size()));
    return fields;
}

void GNPrinterLayoutPrintingView::noteLeftOutFields(const QVariantMap &dictionary, int made)
{
    // Only the first layer prints, so only its fields count.
    QVariant firstLayer;
    for (const QVariant &layer : dictionary.value(kLayersListKey).toList()) {
        if (layer.typeId() == QMetaType::QVariantMap) {
            firstLayer = layer;
            break;
        }
    }
    mLeftOutFields = std::max(0, GNLayoutLimits::storedFieldCount(firstLayer) - made);
    mLeftOutProblem = mLeftOutFields > 0 ? GNLayoutLimits::firstFieldProblemOfLayer(firstLayer) : QString();
}

QString GNPrinterLayoutPrintingView::noPagesReason() const
{
    if (mNumPages > 0)
        return {};
    if (!mPagesCounted)
        return QStringLiteral("the pages were not counted, the count having been cancelled");
    if (mLastLoadError)
        return mLastLoadError->failureReason;
    if (mLayoutFields.isEmpty()) {
        if (mLeftOutFields > 0) {
            if (mLeftOutProblem.isEmpty())
                return QStringLiteral("none of the layout's fields could be read");
            QString problem = mLeftOutProblem;
            if (problem.endsWith(QLatin1Char('.')))
                problem.chop(1);
            return QStringLiteral("every field of the layout was left out for passing a limit (%1)").arg(problem);
        }
        return QStringLiteral("the layout holds no field to print");
    }
    GNSetsManager &sets = GNSetsManager::sharedInstance();
    if (!sets.selectedSetEntry())
        return QStringLiteral("no set is selected");
    return QStringLiteral("no font is selected, and the layout prints a page for each selected font");
}

std::optional<QVariantMap> GNPrinterLayoutPrintingView::drawDocumentDictionaryFromData(const QByteArray &data,
                                                                                        LoadError *error)
{
    QString reason;
    const QVariant value = PropertyList::read(data, &reason);
    if (value.typeId() == QMetaType::QVariantMap) {
        reason = GNLayoutLimits::documentProblem(value.toMap());
        if (reason.isEmpty())
            return value.toMap();
        reason = (GNLayoutLimits::documentShapeProblem(value.toMap()).isEmpty()
                      ? QStringLiteral("The layout is too large: %1.")
                      : QStringLiteral("The layout is damaged: %1."))
                     .arg(reason);
    } else if (value.isValid()) {
        reason = QStringLiteral("It is no layout document.");
    }
    if (error)
        *error = unreadableDocumentError(QString(), reason);
    return std::nullopt;
}

void GNPrinterLayoutPrintingView::setNumberOfPages(uint32_t count)
{
    if (count == mNumPages)
        return;
    mNumPages = count;
    updateFrame();
    if (mPageCountObserver)
        mPageCountObserver(count);
}

void GNPrinterLayoutPrintingView::setPrintInfo(const QPageLayout &printInfo)
{
    if (mPrintInfo && mPrintInfo->isEquivalentTo(printInfo) && mPrintInfo->margins() == printInfo.margins())
        return;
    mPrintInfo = printInfo;
    updateFrame();
}

QSizeF GNPrinterLayoutPrintingView::paperSize() const
{
    return mPrintInfo ? PrintInfo::paperSize(*mPrintInfo) : QSizeF(0, 0);
}

void GNPrinterLayoutPrintingView::updateFrame()
{
    const QSizeF paper = paperSize();
    qreal height = mNumPages * paper.height();
    if (mNumPages >= 2)
        height += (mNumPages - 1) * pageSeparatorHeight();
    mFrame = QRectF(0, 0, paper.width(), height);
}

bool GNPrinterLayoutPrintingView::knowsPageRange(int *length) const
{
    if (length)
        *length = int(mNumPages);
    return true;
}

QRectF GNPrinterLayoutPrintingView::rectForPage(int page) const { return documentRectForPageNumber(page - 1); }

QRectF GNPrinterLayoutPrintingView::pageRectForPageNumber(int pageFromZero) const
{
    const QSizeF paper = paperSize();
    return QRectF(mFrame.x(), mFrame.y() + pageFromZero * (paper.height() + pageSeparatorHeight()), paper.width(),
                  paper.height());
}

QRectF GNPrinterLayoutPrintingView::documentRectForPageNumber(int pageFromZero) const
{
    QRectF rect = pageRectForPageNumber(pageFromZero);
    rect.setSize(paperSize());
    return rect;
}

void GNPrinterLayoutPrintingView::pageDrawn()
{
    FaceRenderer::releaseRecent();
    FontActivation::sharedInstance().releaseFaceBytes();
#ifdef __GLIBC__
    // The font bytes are large blocks the allocator would otherwise keep for
    // itself: given back, the memory of a long print stays that of a few
    // pages. Trimming walks the whole heap, so it waits until the pages
    // since the last one have read a fair amount of font files. The pages
    // of the printed faces' files read meanwhile go at the same time: the
    // PDF writer reads them again only as it embeds each face at the end.
    // Only what the print read counts: the files the window read before it
    // (a font of many faces shown as it was selected) leave no more for a
    // print of one face to give back.
    const quint64 read = FileBytes::bytesRead();
    if (read < mBytesReadAtTrim || read - mBytesReadAtTrim >= kFontBytesBetweenTrims) {
        malloc_trim(0);
        FaceRenderer::releasePrintFacePages();
        mBytesReadAtTrim = read;
        ++gMemoryGivenBack;
    }
#endif
}

quint64 GNPrinterLayoutPrintingView::memoryGivenBack() { return gMemoryGivenBack; }

QPointF GNPrinterLayoutPrintingView::locationOfPrintRect(const QRectF &rect) const
{
    const QSizeF paper = paperSize();
    return QPointF((paper.width() - rect.width()) / 2, (paper.height() - rect.height()) / 2);
}
