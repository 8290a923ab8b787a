#pragma once

#include <QList>
#include <memory>

class GNPrinterLayoutField;
class GNPrintPagewrightDocumentServices;
class QObject;

// The one object through which the editor's panes find the field to
// edit (the most recently selected one) and the document being edited. It
// holds both weakly: a field or document that has gone meanwhile is never
// handed out.
class GNSelectedLayoutFieldManager
{
public:
    static GNSelectedLayoutFieldManager &defaultManager();

    // The most recently selected field; null when nothing was selected since
    // the edited document changed, or when that field has gone.
    std::shared_ptr<GNPrinterLayoutField> selectedField() const;
    // Puts the field at the front of the list (an earlier entry stays).
    void setSelectedField(const std::shared_ptr<GNPrinterLayoutField> &field);

    // Whether the panes may show and edit the field: it is selected in
    // the current layer of the document being edited (the one in front).
    // A field of another document, or one no longer selected, is not.
    bool isInspectable(const std::shared_ptr<GNPrinterLayoutField> &field) const;

    std::shared_ptr<GNPrintPagewrightDocumentServices> layoutFieldsDocument() const;
    // Nothing when it is the document held. Otherwise the held document's
    // view deselects all, the list is emptied and the new document is held.
    void setLayoutFieldsDocument(const std::shared_ptr<GNPrintPagewrightDocumentServices> &document);

    // Posts "GNPrintLayoutFontPanelFontChanged" with the sender; the font
    // panes observe it.
    void handleChangeFont(QObject *sender);

    // Back to the state of a fresh start (tests).
    void reset();

private:
    GNSelectedLayoutFieldManager() = default;
    GNSelectedLayoutFieldManager(const GNSelectedLayoutFieldManager &) = delete;
    GNSelectedLayoutFieldManager &operator=(const GNSelectedLayoutFieldManager &) = delete;

    QList<std::weak_ptr<GNPrinterLayoutField>> mSelectedLayoutFields;
    std::weak_ptr<GNPrintPagewrightDocumentServices> mLayoutFieldsDocument;
};
