/*
 * Drives the editor's scripting commands and properties and checks what they do to the bounds of
 * layout fields. The first tests call the scripting engine directly, while the last sends the same
 * commands from the gdbus tool over a private session bus. The fixture holds one document and
 * hands it to the scripting object, so a script path starts at orderedDocuments[0] and picks a
 * field by the order in which add() put it there. Tests must therefore add their fields before
 * they use the paths.
 */
#include "DBusTestSupport.h"
#include "TestSupport.h"
#include "editor/Application/GNPrintPagewrightScripting.h"
#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Layers/GNSelectedLayoutFieldManager.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptingEngine.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The check for the child process and the rerun that starts it must be given this same name, or
// the child would not know itself.
const char *const ChildVariable = "GN_EDITOR_SCRIPTING_DBUS_CHILD";

class EditorScriptingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GNSelectedLayoutFieldManager::defaultManager().reset();
        document = GNPrintPagewrightDocument::make();
        // The callback reads the document member whenever it is called, so it depends on the
        // fixture being alive.
        scripting = std::make_unique<GNPrintPagewrightScripting>([this] {
            return QList<std::shared_ptr<GNPrintPagewrightDocument>>{document};
        });
    }
    void TearDown() override
    {
        // Scripting goes first, while the fixture and the document that its callback reaches still
        // exist.
        scripting.reset();
        GNSelectedLayoutFieldManager::defaultManager().reset();
    }
    // A field of the kind at the bounds, in front of the current layer, with
    // nothing to undo.
    template<class Kind = GNPrinterLayoutField>
    std::shared_ptr<Kind> add(const QRectF &bounds)
    {
        auto field = GNPrinterLayoutField::make<Kind>();
        field->setBounds(bounds);
        const auto layer = document->currentLayoutLayer();
        // Inserting at the current size puts the field last, so the first field added has index 0
        // in fieldPath(), the second index 1.
        layer->insertLayoutField(field, layer->layoutFields().size());
        // Clearing the stack lets undoCount() count only what a script did afterwards.
        document->undoManager()->removeAllActions();
        return field;
    }
    static QString fieldPath(int index) { return QStringLiteral("orderedDocuments[0]/orderedLayoutFields[%1]").arg(index); }
    // Sends align with an empty object path, since the fields travel as an argument. An invalid
    // edge leaves toEdge out of the arguments altogether, which is a different case from an edge
    // of unknown name.
    ScriptReply align(const QVariantList &fields, const QVariant &edge)
    {
        QVariantMap arguments{{QStringLiteral("fields"), fields}};
        if (edge.isValid())
            arguments.insert(QStringLiteral("toEdge"), edge);
        return scripting->engine()->command(QString(), QStringLiteral("align"), arguments);
    }
    ScriptingEngine &engine() { return *scripting->engine(); }

    std::shared_ptr<GNPrintPagewrightDocument> document;
    // Declared after the document, so it is also destroyed before it if TearDown did not run.
    std::unique_ptr<GNPrintPagewrightScripting> scripting;
};

TEST_F(EditorScriptingTest, AlignLinesFieldsUpOnTheFirst)
{
    auto a = add(QRectF(10, 0, 20, 5));
    auto b = add(QRectF(50, 7, 40, 9));
    auto c = add(QRectF(90, 3, 60, 2));
    const QVariantList all{fieldPath(0), fieldPath(1), fieldPath(2)};

    ScriptReply reply = align(all, QStringLiteral("left"));
    ASSERT_EQ(reply.errorNumber, 0) << reply.errorMessage.toStdString();
    EXPECT_EQ(reply.result.toList().size(), 3);
    // The first field is the reference with its left edge at 10. The others take that x and keep
    // their own y and size.
    EXPECT_EQ(b->bounds(), QRectF(10, 7, 40, 9));
    EXPECT_EQ(c->bounds(), QRectF(10, 3, 60, 2));
    // The reference stays put and adds no step, so three fields give two.
    EXPECT_EQ(document->undoManager()->undoCount(), 2); // one step per field moved

    // Back to the starting bounds, so that the next edge is measured from known numbers.
    a->setBounds(QRectF(10, 0, 20, 5));
    b->setBounds(QRectF(50, 7, 40, 9));
    c->setBounds(QRectF(90, 3, 60, 2));
    align(all, QStringLiteral("righ"));
    EXPECT_EQ(a->bounds().x(), 10);
    // The reference's right edge is 10 + 20 = 30, hence 30 - 40 = -10 here and 30 - 60 = -30 for
    // the widest field.
    EXPECT_EQ(b->bounds().x(), -10);
    EXPECT_EQ(c->bounds().x(), -30);

    auto reference = add(QRectF(0, 0, 100, 10));
    auto narrow = add(QRectF(7, 30, 20, 4));
    align({fieldPath(3), fieldPath(4)}, QStringLiteral("horc"));
    // The reference's centre is x = 50, and 50 - 20 / 2 = 40. The y of 30 is not touched.
    EXPECT_EQ(narrow->bounds(), QRectF(40, 30, 20, 4));
    align({fieldPath(3), fieldPath(4)}, QStringLiteral("verc"));
    // Centre y is 5, and 5 - 4 / 2 = 3. For the bottom edge below it is 10 - 4 = 6.
    EXPECT_EQ(narrow->bounds(), QRectF(40, 3, 20, 4));
    align({fieldPath(3), fieldPath(4)}, QStringLiteral("bott"));
    EXPECT_EQ(narrow->bounds().y(), 6);
    // The order is turned round: the narrow field, now at y 6, is the reference and the large one
    // moves. Edge codes have four characters, so this one ends in a space.
    align({fieldPath(4), fieldPath(3)}, QStringLiteral("top "));
    EXPECT_EQ(reference->bounds().y(), 6);

    // An unknown edge moves nothing; no edge at all moves nothing and is no error.
    const QRectF before = b->bounds();
    reply = align(all, QStringLiteral("diag"));
    EXPECT_EQ(reply.errorNumber, ScriptErrorNumber::CantCoerce);
    EXPECT_EQ(b->bounds(), before);
    reply = align(all, QVariant());
    EXPECT_EQ(reply.errorNumber, 0);
    EXPECT_EQ(b->bounds(), before);
    // Elements that name no field are passed over.
    reply = align({fieldPath(9), 42, fieldPath(0), fieldPath(1)}, QStringLiteral("top "));
    // Only five fields exist, so index 9 finds none, and 42 is no path. The first element that
    // does name a field becomes the reference.
    EXPECT_EQ(reply.errorNumber, 0);
    EXPECT_EQ(b->bounds().y(), a->bounds().y());
}

TEST_F(EditorScriptingTest, RectangleOrientationAndRotation)
{
    auto rectangle = add<GNPrintPagewrightRectangle>(QRectF(10, 20, 100, 50));
    const QString path = fieldPath(0);
    // 100 wide by 50 high reads as landscape. Setting portrait swaps the two sides and keeps the
    // top left corner.
    EXPECT_EQ(engine().get(path, QStringLiteral("orientation")).result.toString(), "land");
    ASSERT_EQ(engine().set(path, QStringLiteral("orientation"), QStringLiteral("port")).errorNumber, 0);
    EXPECT_EQ(rectangle->bounds(), QRectF(10, 20, 50, 100));
    EXPECT_EQ(document->undoManager()->undoCount(), 1);
    engine().set(path, QStringLiteral("orientation"), QStringLiteral("port"));
    // Setting the orientation it already has leaves no undo step.
    EXPECT_EQ(document->undoManager()->undoCount(), 1);
    // A known orientation that a 50 by 100 rectangle can't take gives a different error from a
    // word that is no orientation.
    EXPECT_EQ(engine().set(path, QStringLiteral("orientation"), QStringLiteral("squa")).errorNumber,
              ScriptErrorNumber::PropertiesClash);
    EXPECT_EQ(engine().set(path, QStringLiteral("orientation"), QStringLiteral("wide")).errorNumber,
              ScriptErrorNumber::CantCoerce);
    document->undoManager()->undo();
    EXPECT_EQ(rectangle->bounds(), QRectF(10, 20, 100, 50));

    struct Turn
    {
        int degrees;
        QRectF after;
        int error;
    };
    // Turns go about the centre, here (60, 45). A quarter turn gives 50 by 100, so x = 60 - 25 =
    // 35 and y = 45 - 50 = -5. A turn of -270 ends in the same place, and one that is no multiple
    // of 90 fails and moves nothing.
    const Turn turns[] = {
        {90, QRectF(35, -5, 50, 100), 0},
        {-270, QRectF(35, -5, 50, 100), 0},
        {180, QRectF(10, 20, 100, 50), 0},
        {360, QRectF(10, 20, 100, 50), 0},
        {45, QRectF(10, 20, 100, 50), ScriptErrorNumber::HandlerFailed},
    };
    for (const Turn &turn : turns) {
        // Turns would add up without this, and the expected bounds hold only from this start.
        rectangle->setBounds(QRectF(10, 20, 100, 50));
        const ScriptReply reply =
            engine().command(path, QStringLiteral("rotate"), {{QStringLiteral("byDegrees"), turn.degrees}});
        EXPECT_EQ(reply.errorNumber, turn.error) << turn.degrees;
        EXPECT_EQ(rectangle->bounds(), turn.after) << turn.degrees;
    }

    auto square = add<GNPrintPagewrightRectangle>(QRectF(0, 0, 40, 40));
    EXPECT_EQ(engine().get(fieldPath(1), QStringLiteral("orientation")).result.toString(), "squa");
    engine().set(fieldPath(1), QStringLiteral("orientation"), QStringLiteral("port"));
    // Swapping equal sides changes nothing, so a square stays as it is.
    EXPECT_EQ(square->bounds(), QRectF(0, 0, 40, 40));
    // Other kinds have no orientation.
    add(QRectF(0, 0, 10, 20));
    EXPECT_EQ(engine().get(fieldPath(2), QStringLiteral("orientation")).errorNumber,
              ScriptErrorNumber::DoesNotUnderstand);
}

TEST_F(EditorScriptingTest, ThroughThePrivateSessionBusWithGdbus)
{
    // The first run only starts this test again in a child process with its own bus and returns.
    // The child passes this check and runs the rest, so the test's name in the string must follow
    // any renaming.
    if (!DBusTestSupport::isPrivateBusRun(ChildVariable)) {
        DBusTestSupport::rerunUnderPrivateBus(ChildVariable,
                                              QStringLiteral("EditorScriptingTest.ThroughThePrivateSessionBusWithGdbus"));
        return;
    }
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    if (gdbus.isEmpty())
        GTEST_FAIL() << "gdbus is not installed (scripts/install-deps.sh installs it)";
    auto first = add(QRectF(10, 0, 20, 5));
    auto second = add(QRectF(50, 7, 40, 9));
    auto rectangle = add<GNPrintPagewrightRectangle>(QRectF(10, 20, 100, 50));
    ASSERT_TRUE(scripting->start());
    // gdbus waits for an answer that comes from this very process, so the helper has to keep
    // serving calls while the tool runs.
    const auto call = [&](const QStringList &tail, int *exitCode) {
        return DBusTestSupport::runServing(gdbus,
                                           QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                                       QStringLiteral("--dest"), QStringLiteral("org.glyphnest.Pagewright"),
                                                       QStringLiteral("--object-path"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("--method")} +
                                               tail,
                                           exitCode);
    };
    int exitCode = -1;
    // The README's command.
    QString out = call({QStringLiteral("org.glyphnest.Scripting.Command"), QString(), QStringLiteral("align"),
                        QStringLiteral("{'fields': <['orderedDocuments[0]/orderedLayoutFields[0]', "
                                       "'orderedDocuments[0]/orderedLayoutFields[1]']>, 'toEdge': <'left'>}")},
                       &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    // The second field moved from 50 to the first one's left edge, which shows that the call
    // reached this document.
    EXPECT_EQ(second->bounds().x(), 10);
    EXPECT_EQ(first->bounds().x(), 10);

    out = call({QStringLiteral("org.glyphnest.Scripting.Command"), QStringLiteral("orderedDocuments[0]/orderedLayoutFields[2]"),
                QStringLiteral("rotate"), QStringLiteral("{'byDegrees': <90>}")},
               &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    EXPECT_EQ(rectangle->bounds(), QRectF(35, -5, 50, 100));
    out = call({QStringLiteral("org.glyphnest.Scripting.Get"), QStringLiteral("orderedDocuments[0]/orderedLayoutFields[2]"),
                QStringLiteral("orientation")},
               &exitCode);
    // After the quarter turn the rectangle is 50 by 100, and gdbus prints a string in single
    // quotes.
    EXPECT_TRUE(out.contains(QStringLiteral("'port'"))) << out.toStdString();
    out = call({QStringLiteral("org.glyphnest.Scripting.Command"), QStringLiteral("orderedDocuments[0]/orderedLayoutFields[2]"),
                QStringLiteral("rotate"), QStringLiteral("{'byDegrees': <45>}")},
               &exitCode);
    // The script error has to reach the caller as a failed call, not as an ordinary reply.
    EXPECT_NE(exitCode, 0);
}

} // namespace
