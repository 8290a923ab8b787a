/*
 * Stores a guide's position and carries each change to the undo manager, the page view and the
 * observers. Undoing and loading go through setGuidePosition() as well, so they notify in the same
 * way. The document is reached through the weakly held layer, and a guide without one still takes
 * its new position.
 */
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"

#include "layout/Fields/LayoutPropertyListValues.h"
#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

using namespace LayoutPropertyListValues;

void GNPrinterLayoutLayerGuide::setGuidePosition(qint32 position)
{
    const auto layer = mLayer.lock();
    const auto document = layer ? layer->document() : nullptr;
    if (position != mPosition) {
        // An unchanged position registers nothing, so a click on a guide
        // leaves no undo step.
        if (UndoManager *manager = document ? document->undoManager() : nullptr) {
            // Empty when no shared_ptr owns the guide; the position then changes without an undo
            // step.
            if (auto self = weak_from_this().lock()) {
                // Copied, because mPosition is overwritten below. Going from 40 to 55 registers
                // 40, and undoing that calls this setter again, which registers 55 in turn.
                const qint32 old = mPosition;
                manager->registerUndo(self, [old](GNPrinterLayoutLayerGuide &g) { g.setGuidePosition(old); });
            }
        }
        mPosition = position;
    }
    if (auto view = document ? document->layoutView() : nullptr)
        view->setNeedsDisplay();
    // Observers are told either way; a guide no shared_ptr owns is passed as a plain pointer.
    if (auto self = weak_from_this().lock())
        NotificationCenter::defaultCenter().postNotification(kPositionChangedNotification, self);
    else
        NotificationCenter::defaultCenter().postNotification(Notification{kPositionChangedNotification, {}, this, {}});
}

QVariantMap GNPrinterLayoutLayerGuide::propertyListRepresentation() const
{
    return QVariantMap{
        {QStringLiteral("VerticalGuide"), flagText(mVertical)},
        {QStringLiteral("GuidePosition"), integerText(mPosition)},
    };
}

void GNPrinterLayoutLayerGuide::loadPropertyListRepresentation(const QVariantMap &plist)
{
    // A flag that cannot be read leaves the member as it was. The direction is loaded before the
    // position, so observers of the position's notification already see the right axis.
    if (auto v = readFlag(plist, "VerticalGuide"))
        mVertical = *v;
    if (auto v = readInteger(plist, "GuidePosition"))
        setGuidePosition(*v);
}

std::shared_ptr<GNPrinterLayoutLayerGuide>
GNPrinterLayoutLayerGuide::layoutGuideWithPropertyListRepresentation(const QVariantMap &plist)
{
    // The new guide has no layer yet, so loading it registers no undo step and repaints nothing,
    // but a position that is read still posts the notification.
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->loadPropertyListRepresentation(plist);
    return guide;
}
