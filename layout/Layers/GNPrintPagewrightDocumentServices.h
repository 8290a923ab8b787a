#pragma once

#include "layout/Pictures/GNPdfPictureProcess.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <utility>

class GNPrinterLayoutField;
class GNPrinterLayoutFieldViewServices;
class GNPrinterLayoutLayoutLayer;
class UndoManager;

// What the layout model asks of the editor's layout document
// (GNPrintPagewrightDocument, which implements this). Layers and fields keep
// the document as a std::weak_ptr, so the editor holds its documents in
// std::shared_ptr. In the catalog layers and fields have no document, and
// every call that would go here goes nowhere.
class GNPrintPagewrightDocumentServices
{
public:
    virtual ~GNPrintPagewrightDocumentServices() = default;

    // The page size (width, height).
    virtual QSizeF documentSize() const = 0;
    // The layer at the document's current-layer index; null when none.
    virtual std::shared_ptr<GNPrinterLayoutLayoutLayer> currentLayoutLayer() const = 0;
    // The document's undo manager; every undoable setter of fields, layers
    // and guides registers with it.
    virtual UndoManager *undoManager() = 0;
    // The page editing view; null when the document has none (yet).
    virtual GNPrinterLayoutFieldViewServices *layoutView() = 0;

    // Sends invalidateLayoutField() with the field to the current layer,
    // then marks the whole page view for redisplay. A field's didChange()
    // calls it.
    virtual void invalidateLayoutFieldInCurrentLayer(const std::shared_ptr<GNPrinterLayoutField> &field);
    // A change that leaves no undo step (a field's text typed in, a
    // picture's path) still makes the document differ from its file.
    virtual void noteChangeWithoutUndo() {}

    // The union of the fields' bounds; the zero rectangle for none.
    static QRectF boundsForLayoutFields(const QList<std::shared_ptr<GNPrinterLayoutField>> &fields);

    // What the document's PDF pictures drawn for the screen may take
    // together; the pictures of its prints and exports have their own.
    const std::shared_ptr<GNPdfPictureProcess::ScreenTotal> &screenPictureTotal() const { return mScreenPictureTotal; }
    // Gives them another total (tests of what one stops).
    void setScreenPictureTotal(std::shared_ptr<GNPdfPictureProcess::ScreenTotal> total)
    {
        mScreenPictureTotal = std::move(total);
    }

private:
    std::shared_ptr<GNPdfPictureProcess::ScreenTotal> mScreenPictureTotal =
        std::make_shared<GNPdfPictureProcess::ScreenTotal>();
};
