#pragma once

#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "platform/Foundation/UndoManager.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>

// Stands in for the editor's layout document and its page view in tests of
// the layout model: a real undo manager, a current layer, and a record of
// the redisplay and ruler requests.
class FakeLayoutDocument : public GNPrintPagewrightDocumentServices, public GNPrinterLayoutFieldViewServices
{
public:
    static std::shared_ptr<FakeLayoutDocument> make() { return std::make_shared<FakeLayoutDocument>(); }

    // A change of one setting, the name its undo step is to have, and
    // whether the setting shows the change.
    struct SettingChange
    {
        const char *actionName;
        std::function<void()> change;
        std::function<bool()> changed;
    };

    QSizeF documentSize() const override { return pageSize; }
    std::shared_ptr<GNPrinterLayoutLayoutLayer> currentLayoutLayer() const override { return currentLayer; }
    UndoManager *undoManager() override { return &undo; }
    GNPrinterLayoutFieldViewServices *layoutView() override { return this; }

    void setNeedsDisplayInRect(const QRectF &rect) override { redisplayedRects.append(rect); }
    void setNeedsDisplay() override { ++wholeRedisplays; }
    void updateRulers() override { ++rulerUpdates; }
    void beginEchoingMoveToRulers(const QRectF &) override {}
    void continueEchoingMoveToRulers(const QRectF &) override {}
    void stopEchoingMoveToRulers() override {}
    bool rulersVisible() const override { return false; }
    bool snapsToGrid() const override { return snapToGrid; }
    bool guidesVisible() const override { return showGuides; }
    bool guidesInFront() const override { return guidesFront; }
    void deselectAll() override { ++deselectAllCalls; }

    void forgetRequests()
    {
        redisplayedRects.clear();
        wholeRedisplays = 0;
        rulerUpdates = 0;
    }

    QSizeF pageSize{612, 792};
    std::shared_ptr<GNPrinterLayoutLayoutLayer> currentLayer;
    UndoManager undo;
    QList<QRectF> redisplayedRects;
    int wholeRedisplays = 0;
    int rulerUpdates = 0;
    int deselectAllCalls = 0;
    bool snapToGrid = false;
    bool showGuides = true;
    bool guidesFront = false;
};
