#pragma once

#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"

#include "FakeLayoutDocument.h"

#include <QAbstractSpinBox>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Interface/ColorWell.h"

// A layer of a stand-in document, made the selected-field manager's
// document, to which the tests add fields and whose selection they change;
// the panes under test see only the notifications and the manager.
class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GNSelectedLayoutFieldManager::defaultManager().reset();
        document = FakeLayoutDocument::make();
        layer = GNPrinterLayoutLayoutLayer::make();
        layer->setDocument(document);
        document->currentLayer = layer;
        GNSelectedLayoutFieldManager::defaultManager().setLayoutFieldsDocument(document);
    }
    void TearDown() override { GNSelectedLayoutFieldManager::defaultManager().reset(); }

    // A field of the kind in the layer, selected alone, with nothing to undo.
    template<class Kind = GNPrinterLayoutField>
    std::shared_ptr<Kind> addField(const QRectF &bounds = QRectF(10, 20, 100, 50))
    {
        auto field = GNPrinterLayoutField::make<Kind>();
        field->setBounds(bounds);
        layer->clearSelection();
        layer->insertLayoutField(field, 0);
        document->undo.removeAllActions();
        return field;
    }
    void select(const std::shared_ptr<GNPrinterLayoutField> &field)
    {
        layer->clearSelection();
        layer->selectLayoutField(field);
    }
    void deselectAll() { layer->clearSelection(); }

    UndoManager &undo() { return document->undo; }

    // Typing a value and pressing Return.
    static void enter(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static void chooseColor(ColorWell *well, const QColor &color)
    {
        well->setColor(color);
        Q_EMIT well->colorChanged(color);
    }
    static void choose(QComboBox *popup, int index)
    {
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }
    // The control of that object name (the interface file's outlet).
    template<class T>
    static T *outlet(QWidget *view, const char *name)
    {
        T *control = view ? view->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Outlets of the view under test.
    QLineEdit *edit(const char *name) const { return outlet<QLineEdit>(view, name); }
    QAbstractSpinBox *spin(const char *name) const { return outlet<QAbstractSpinBox>(view, name); }
    QCheckBox *check(const char *name) const { return outlet<QCheckBox>(view, name); }
    ColorWell *well(const char *name) const { return outlet<ColorWell>(view, name); }
    QComboBox *popup(const char *name) const { return outlet<QComboBox>(view, name); }
    QAbstractButton *button(const char *name) const { return outlet<QAbstractButton>(view, name); }

    // Empty and disabled, as the panes dim a text field.
    static bool dimmed(const QLineEdit *field) { return field->text().isEmpty() && !field->isEnabled(); }

    QWidget *view = nullptr;
    std::shared_ptr<FakeLayoutDocument> document;
    std::shared_ptr<GNPrinterLayoutLayoutLayer> layer;
};
