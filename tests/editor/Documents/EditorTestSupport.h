#pragma once

#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"

#include <QLineEdit>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QRectF>
#include <QString>
#include <memory>

// Helpers of the editor's tests: plain fields of the base kind (always in
// the registry) put into a document's current layer.
// A kind for tests: a rectangle filled and stroked as set.
class EditorTestRect : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(EditorTestRect)
public:
    void init() override
    {
        GNPrinterLayoutField::init();
        mHasFillStrokeSection = true;
    }
    QPainterPath bezierPath() const override
    {
        QPainterPath path;
        path.addRect(bounds());
        return path;
    }
};

namespace EditorTestSupport {

inline void registerTestKind()
{
    auto &registry = GNPrinterLayoutFieldRegistry::shared();
    if (!registry.contains(EditorTestRect::staticClassName()))
        registry.add<EditorTestRect>();
}

inline std::shared_ptr<GNPrinterLayoutField> plainField(const QRectF &bounds)
{
    registerTestKind();
    auto field = GNPrinterLayoutFieldRegistry::shared().makeField(EditorTestRect::staticClassName());
    field->setBounds(bounds);
    return field;
}

// Appends a field behind the others, without undo.
inline std::shared_ptr<GNPrinterLayoutField> addField(GNPrintPagewrightDocument &document, const QRectF &bounds)
{
    auto layer = document.currentLayoutLayer();
    auto field = plainField(bounds);
    document.undoManager()->disableUndoRegistration();
    layer->insertLayoutField(field, layer->layoutFields().size());
    document.undoManager()->enableUndoRegistration();
    layer->clearSelection();
    return field;
}

// Answers the print panel when modal is one: printed to file. Whether it
// was.
inline bool answerPrintPanel(QWidget *modal, const QString &file)
{
    auto *printPanel = qobject_cast<QPrintDialog *>(modal);
    if (!printPanel)
        return false;
    if (auto *name = printPanel->findChild<QLineEdit *>(QStringLiteral("filename")))
        name->setText(file);
    printPanel->printer()->setOutputFileName(file);
    printPanel->accept();
    return true;
}

} // namespace EditorTestSupport
