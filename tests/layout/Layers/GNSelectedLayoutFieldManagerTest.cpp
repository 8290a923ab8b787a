#include "platform/Foundation/NotificationCenter.h"

#include "LayoutEditingTestSupport.h"

#include <QObject>

namespace {

using ManagerTest = LayerEditingTest;
using Manager = GNSelectedLayoutFieldManager;

TEST_F(ManagerTest, FollowsSelectionsUntilTheEditedDocumentChanges)
{
    auto &manager = Manager::defaultManager();
    EXPECT_EQ(&manager, &Manager::defaultManager());
    auto a = addField({0, 0, 10, 10});
    auto b = addField({20, 0, 10, 10});
    // Inserting selects and so told the manager; start afresh.
    EXPECT_EQ(manager.selectedField(), b);
    manager.reset();
    manager.setLayoutFieldsDocument(doc);
    EXPECT_EQ(manager.selectedField(), nullptr);
    layer->selectLayoutField(a);
    layer->selectLayoutField(b);
    layer->deselectLayoutField(b);
    EXPECT_EQ(manager.selectedField(), b); // the manager is not told of deselections
    layer->selectLayoutField(b);
    EXPECT_EQ(manager.selectedField(), b);

    // The same document again changes nothing.
    manager.setLayoutFieldsDocument(doc);
    EXPECT_EQ(doc->deselectAllCalls, 0);
    EXPECT_EQ(manager.selectedField(), b);

    // Another document: the old view deselects all and the list empties.
    auto other = EditingDocument::make();
    manager.setLayoutFieldsDocument(other);
    EXPECT_EQ(doc->deselectAllCalls, 1);
    EXPECT_TRUE(layer->selectedLayoutFields().isEmpty());
    EXPECT_EQ(manager.selectedField(), nullptr);
    EXPECT_EQ(manager.layoutFieldsDocument(), other);
}

TEST_F(ManagerTest, HoldsFieldsAndDocumentsWeakly)
{
    auto &manager = Manager::defaultManager();
    {
        auto gone = GNPrinterLayoutField::make<GNTestBoxField>();
        manager.setSelectedField(gone);
        EXPECT_EQ(manager.selectedField(), gone);
    }
    EXPECT_EQ(manager.selectedField(), nullptr);

    auto other = EditingDocument::make();
    manager.setLayoutFieldsDocument(other);
    other.reset();
    EXPECT_EQ(manager.layoutFieldsDocument(), nullptr);
    // Handing over from a document that has gone asks nothing of it.
    manager.setLayoutFieldsDocument(doc);
    EXPECT_EQ(manager.layoutFieldsDocument(), doc);
    // A document that goes away while it is edited: snapping finds no layer.
    doc.reset();
    layer.reset();
    EXPECT_EQ(GNLayoutGesture::snappingLayer(), nullptr);
}

TEST_F(ManagerTest, GesturesSnapToTheGuidesOfTheEditedDocumentsCurrentLayer)
{
    auto box = addField({50, 50, 20, 20});
    // Guides on another layer that is current in the edited document.
    auto guides = GNPrinterLayoutLayoutLayer::make();
    auto guide = std::make_shared<GNPrinterLayoutLayerGuide>();
    guide->setGuidePosition(100);
    guides->addGuide(guide, true);
    auto edited = EditingDocument::make();
    edited->currentLayer = guides;
    Manager::defaultManager().setLayoutFieldsDocument(edited);
    play(layer->selectAndTrackMouseWithEvent(press({55, 55})), {drag({103, 60}), release({103, 60})});
    EXPECT_EQ(box->bounds(), QRectF(95, 55, 20, 20));
    // No edited document: no guide snapping.
    Manager::defaultManager().setLayoutFieldsDocument(nullptr);
    play(layer->selectAndTrackMouseWithEvent(press({100, 60})), {drag({203, 60}), release({203, 60})});
    EXPECT_EQ(box->bounds(), QRectF(198, 55, 20, 20));
}

TEST_F(ManagerTest, PostsFontChangesWithTheSender)
{
    QObject fontPanel;
    const void *sender = nullptr;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("GNPrintLayoutFontPanelFontChanged"), [&](const Notification &n) { sender = n.sender; });
    Manager::defaultManager().handleChangeFont(&fontPanel);
    EXPECT_EQ(sender, &fontPanel);
}

} // namespace
