#pragma once

#include "layout/Fields/GNLayoutFieldCreationGesture.h"

// A field made with a tool: the layer shows it while it is dragged out, and
// at the release puts it at the front of the document's current layer,
// selects it and names the step "Create <kind>".
class GNLayoutCreateFieldGesture : public GNLayoutFieldCreationGesture
{
public:
    GNLayoutCreateFieldGesture(const std::shared_ptr<GNPrinterLayoutLayoutLayer> &layer,
                               const std::shared_ptr<GNPrinterLayoutField> &field, const QString &className,
                               const GNLayoutMouseEvent &press);
    // Dropped before its release, the gesture ends where it is.
    ~GNLayoutCreateFieldGesture() override;

    // "Create %@" of "UndoStrings" with the kind's display name, or its
    // class name when "LayoutFieldClassNames" has none.
    static QString creationActionName(const QString &className);

protected:
    void finish() override;

private:
    std::shared_ptr<GNPrinterLayoutLayoutLayer> mLayer;
    QString mClassName;
};
