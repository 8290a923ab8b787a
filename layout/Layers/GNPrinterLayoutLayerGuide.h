#pragma once

#include <QVariantMap>
#include <memory>

class GNPrinterLayoutLayoutLayer;

// A vertical or horizontal guide of a layer: its position is the x of a
// vertical guide and the y of a horizontal one, in page units.
class GNPrinterLayoutLayerGuide : public std::enable_shared_from_this<GNPrinterLayoutLayerGuide>
{
public:
    static inline const QString kPositionChangedNotification = QStringLiteral("GNPrintLayoutGuidePositionChanged");

    GNPrinterLayoutLayerGuide() = default;

    qint32 position() const { return mPosition; }
    bool verticalGuide() const { return mVertical; }
    void setVerticalGuide(bool flag) { mVertical = flag; }
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layer() const { return mLayer.lock(); }
    void setLayer(const std::weak_ptr<GNPrinterLayoutLayoutLayer> &layer) { mLayer = layer; }

    // Registers the old position with the undo manager of the layer's
    // document when it changes, stores the new one, redisplays the page view
    // and posts "GNPrintLayoutGuidePositionChanged" with the guide (also when
    // the position is unchanged: a drag reports every step).
    void setGuidePosition(qint32 position);

    QVariantMap propertyListRepresentation() const;
    void loadPropertyListRepresentation(const QVariantMap &plist);
    static std::shared_ptr<GNPrinterLayoutLayerGuide> layoutGuideWithPropertyListRepresentation(const QVariantMap &plist);

private:
    qint32 mPosition = 0;
    bool mVertical = false;
    std::weak_ptr<GNPrinterLayoutLayoutLayer> mLayer;
};
