#pragma once

#include "platform/Foundation/IndexSet.h"
#include "platform/Foundation/WorkMeter.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;
class GNSetsPrinterLayoutRef;
class QPainter;

// What the catalog prints: the fields of a layout document's first layer,
// drawn once per page for the selected set of fonts (the sets manager's
// selected set and rows, read afresh at every count and page). The pages
// are stacked one under the other, each the size of the paper, in page
// coordinates (points, y growing downwards); page n (from 1) is the paper
// rectangle at y = (n − 1) × paper height.
//
// The view is not shown on screen: a print operation asks it for its page
// count and draws each page through drawRect with the page's rectangle.
class GNPrinterLayoutPrintingView
{
public:
    using FieldList = QList<std::shared_ptr<GNPrinterLayoutField>>;
    using LayerList = QList<std::shared_ptr<GNPrinterLayoutLayoutLayer>>;

    static inline const QString kErrorDomain = QStringLiteral("GlyphnestPagewrightErrorDomain");
    static constexpr int kUnreadableDocumentError = 1;
    static inline const QString kLayersListKey = QStringLiteral("LayoutLayersList");

    // Why a layout could not be used.
    struct LoadError
    {
        QString domain;
        int code = 0;
        QString description;
        QString failureReason;
        QString path;
    };

    // No fields, no print settings, 0 pages.
    explicit GNPrinterLayoutPrintingView(const QRectF &frame);
    // Keeps the fields, takes the shared print settings and counts the pages.
    GNPrinterLayoutPrintingView(const QRectF &frame, const FieldList &fields);
    ~GNPrinterLayoutPrintingView();

    // Loads the layout file the reference names, replacing the fields, and
    // counts the pages again.
    void setPrinterLayout(const GNSetsPrinterLayoutRef &layout);
    // The fields of the document's first layer; nothing when the file cannot
    // be read, is not a layout document, or has no layer.
    std::optional<FieldList> loadLayout(const QString &path);
    // The document's top-level dictionary; nothing, with the error filled
    // in, for data that is no property list or whose top level is no
    // dictionary.
    static std::optional<QVariantMap> drawDocumentDictionaryFromData(const QByteArray &data, LoadError *error);
    // The layers of "LayoutLayersList" (none without that key).
    static std::optional<LayerList> layoutFieldsFromDrawDocumentDictionary(const QVariantMap &dictionary);

    const FieldList &layoutFields() const { return mLayoutFields; }
    // Why the last layout given could not be used; nothing when it could.
    const std::optional<LoadError> &lastLoadError() const { return mLastLoadError; }
    // Whether a layout has been given and read.
    bool hasLayout() const { return mHasLayout; }

    // Counts the pages again. A count stopped part way (LongWork) leaves the
    // view with no page and not counted.
    void calcPageCount();
    // Whether the pages of the layout were counted whole: false after a
    // count the user stopped, until the next one ends.
    bool pagesCounted() const { return mPagesCounted; }

    // The rows of the selected set that a field prints.
    static IndexSet rowsFor(const GNPrinterLayoutField &field);
    uint32_t numberOfPages() const { return mNumPages; }
    // Why the view has no page to print, told to whoever asked for the
    // print: every field of the layout left out for passing a limit, a
    // layout without fields, no set, or no font selected for fields that
    // print one font a page. Empty when there are pages.
    QString noPagesReason() const;
    void setNumberOfPages(uint32_t count);
    // Told the new count whenever it changes (the print panel's page range).
    void setPageCountObserver(std::function<void(uint32_t)> observer) { mPageCountObserver = std::move(observer); }

    const std::optional<QPageLayout> &printInfo() const { return mPrintInfo; }
    void setPrintInfo(const QPageLayout &printInfo);
    // The paper size in points; 0 × 0 without print settings.
    QSizeF paperSize() const;

    QRectF frame() const { return mFrame; }
    void updateFrame();

    // Pagination for the page loop.
    bool knowsPageRange(int *length) const;
    QRectF rectForPage(int page) const;
    QRectF documentRectForPageNumber(int pageFromZero) const;
    QRectF pageRectForPageNumber(int pageFromZero) const;
    QPointF locationOfPrintRect(const QRectF &rect) const;
    static constexpr qreal pageSeparatorHeight() { return 0; }
    static constexpr bool isOpaque() { return true; }
    static constexpr bool isFlipped() { return true; }

    // Draws the page whose rectangle is rect: every field whose bounds,
    // moved onto the page, meet it, back to front, as far as a page's
    // work goes (GNLayoutLimits::pageWork()).
    void drawRect(QPainter *painter, const QRectF &rect);
    // The kind's name (GNPrinterLayoutField::kindName()) of the field at
    // which the last drawRect() spent the page's work and stopped; empty
    // when the page was drawn within it.
    const QString &fieldOverBudget() const { return mFieldOverBudget; }
    // Told once a page is drawn: lets go of the font bytes its faces read,
    // so printing many fonts takes the memory of a page's fonts, not of all.
    void pageDrawn();
    // How many times the pages of any print have given memory back.
    static quint64 memoryGivenBack();

private:
    static FieldList firstLayerFields(const LayerList &layers);
    // Counts the first layer's field entries that made no field.
    void noteLeftOutFields(const QVariantMap &dictionary, int made);

    FieldList mLayoutFields;
    std::optional<QPageLayout> mPrintInfo;
    uint32_t mNumPages = 0;
    QRectF mFrame;
    std::optional<LoadError> mLastLoadError;
    // Fields of the loaded layer that were left out for passing a limit,
    // and what the first of them passed.
    int mLeftOutFields = 0;
    QString mLeftOutProblem;
    QString mFieldOverBudget;
    std::function<void(uint32_t)> mPageCountObserver;
    // The bytes of files read (FileBytes::bytesRead()) when the view was
    // made or its pages last gave memory back (pageDrawn()).
    quint64 mBytesReadAtTrim = 0;
    bool mHasLayout = false;
    bool mPagesCounted = true;
};
