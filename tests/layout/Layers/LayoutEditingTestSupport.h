#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/GNPrinterLayoutFieldRegistry.h"
#include "layout/Layers/GNLayoutEventSource.h"
#include "layout/Layers/GNLayoutGesture.h"
#include "layout/Layers/GNPrinterLayoutLayerGuide.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "layout/Preferences/GNPrintPagewrightPreferences.h"

#include "FakeLayoutDocument.h"

#include <QList>
#include <QPainter>
#include <gtest/gtest.h>

// A field kind for tests only: a plain box that counts its turn-overs.
class GNTestBoxField : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNTestBoxField)
public:
    void flipHorizontally() override { ++flipsH; }
    void flipVertically() override { ++flipsV; }
    int flipsH = 0;
    int flipsV = 0;
};

// A test kind drawn as an ellipse, hit only inside it.
class GNTestOvalField : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNTestOvalField)
public:
    QPainterPath bezierPath() const override
    {
        QPainterPath path;
        path.addEllipse(bounds());
        return path;
    }
};

// A list kind for tests: two columns of 10-unit items, each painted as a bar.
class GNTestListField : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNTestListField)
public:
    void init() override
    {
        GNPrinterLayoutField::init();
        mControlsPaging = true;
        mSingleItemHeight = 10;
        mNumberColumns = 2;
        mColumnsBorder = 6;
    }
    void drawNextItemView(QPainter &painter, const QRectF &item) override
    {
        ++itemsDrawn;
        painter.fillRect(item.adjusted(0, 2, 0, -2), Qt::darkGreen);
    }
    int itemsDrawn = 0;
};

// A test kind standing in for the line, which a Shift creation drag tells
// which way it runs.
class GNTestLineField : public GNPrinterLayoutField
{
    GN_LAYOUT_FIELD_KIND(GNTestLineField)
public:
    bool isLineKind() const override { return true; }
    void setIsHorizontalLine(bool flag) override { calls.append(flag ? QStringLiteral("H") : QStringLiteral("h")); }
    void setIsVerticalLine(bool flag) override { calls.append(flag ? QStringLiteral("V") : QStringLiteral("v")); }
    QStringList calls;
};

// The editor's document and page view, recording the ruler echo too.
class EditingDocument : public FakeLayoutDocument
{
public:
    static std::shared_ptr<EditingDocument> make() { return std::make_shared<EditingDocument>(); }

    void beginEchoingMoveToRulers(const QRectF &rect) override { echoes.append({QStringLiteral("begin"), rect}); }
    void continueEchoingMoveToRulers(const QRectF &rect) override { echoes.append({QStringLiteral("continue"), rect}); }
    void stopEchoingMoveToRulers() override { echoes.append({QStringLiteral("stop"), QRectF()}); }
    bool rulersVisible() const override { return rulers; }
    void deselectAll() override
    {
        ++deselectAllCalls;
        if (currentLayer)
            currentLayer->clearSelection();
    }

    bool rulers = false;
    QList<QPair<QString, QRectF>> echoes;
};

// Plays a scripted stream of events into a gesture.
class ScriptedEvents : public GNLayoutEventSource
{
public:
    explicit ScriptedEvents(QList<GNLayoutMouseEvent> events) : mEvents(std::move(events)) {}
    std::optional<GNLayoutMouseEvent> nextEvent() override
    {
        if (mEvents.isEmpty())
            return std::nullopt;
        return mEvents.takeFirst();
    }

private:
    QList<GNLayoutMouseEvent> mEvents;
};

inline void play(const std::unique_ptr<GNLayoutGesture> &gesture, QList<GNLayoutMouseEvent> events)
{
    ASSERT_TRUE(gesture);
    ScriptedEvents source(std::move(events));
    gesture->track(source);
}

inline GNLayoutMouseEvent press(QPointF p, Qt::KeyboardModifiers m = {}) { return GNLayoutMouseEvent::down(p, m); }
inline GNLayoutMouseEvent drag(QPointF p, Qt::KeyboardModifiers m = {}) { return GNLayoutMouseEvent::dragged(p, m); }
inline GNLayoutMouseEvent release(QPointF p, Qt::KeyboardModifiers m = {}) { return GNLayoutMouseEvent::up(p, m); }

// A document with one current layer that the selected-field manager edits,
// the test kinds registered, and the layout preferences at their defaults.
class LayerEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            auto &registry = GNPrinterLayoutFieldRegistry::shared();
            registry.add<GNTestBoxField>();
            registry.add<GNTestOvalField>();
            registry.add<GNTestLineField>();
            return true;
        }();
        (void)registered;
        GNPrintPagewrightPreferences::resetSharedInstance();
        doc = EditingDocument::make();
        layer = GNPrinterLayoutLayoutLayer::make();
        layer->setDocument(doc);
        doc->currentLayer = layer;
        GNSelectedLayoutFieldManager::defaultManager().reset();
        GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(doc);
    }

    void TearDown() override { GNSelectedLayoutFieldManager::defaultManager().reset(); }

    // A box at the back of the layer, unselected, with no undo step left.
    template<class T = GNTestBoxField>
    std::shared_ptr<T> addField(const QRectF &bounds)
    {
        auto field = GNPrinterLayoutField::make<T>();
        field->setBounds(bounds);
        layer->insertLayoutField(field, layer->layoutFields().size());
        layer->clearSelection();
        doc->undo.removeAllActions();
        doc->forgetRequests();
        return field;
    }

    std::shared_ptr<EditingDocument> doc;
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layer;
};
