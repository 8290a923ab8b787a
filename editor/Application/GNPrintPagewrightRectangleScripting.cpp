/*
 * Works out a rectangle's orientation from its two sides, so no orientation is stored and changing
 * one means exchanging width and height. Setting compares the wanted code with the derived one and
 * swaps only if they differ; turning works from the command's degrees and also moves the origin.
 * Refusals travel two ways: setting throws, turning records the error on the command.
 */
#include "editor/Application/GNPrintPagewrightRectangleScripting.h"

#include "layout/Fields/GNPrinterLayoutField.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

quint32 GNPrintPagewrightRectangleScripting::orientation(const GNPrinterLayoutField &rectangle)
{
    const float h = rectangle.height();
    const float w = rectangle.width();
    if (h > w)
        return kPortrait;
    if (w > h)
        return kLandscape;
    return kSquare;
}

void GNPrintPagewrightRectangleScripting::setOrientation(GNPrinterLayoutField &rectangle, quint32 code)
{
    const quint32 current = orientation(rectangle);
    if (code == kPortrait || code == kLandscape) {
        if (current == code || current == kSquare)
            return;
        // Both sides are read before the first setter runs, since setWidth replaces a value that
        // setHeight still needs.
        const float w = rectangle.width();
        const float h = rectangle.height();
        const UndoGroup group(rectangle.undoManager());
        rectangle.setWidth(h);
        rectangle.setHeight(w);
        return;
    }
    if (code == kSquare) {
        if (current != kSquare)
            throw ScriptException(ScriptErrorNumber::PropertiesClash,
                                  QStringLiteral("A rectangle that is not square cannot be made square."));
        return;
    }
    throw ScriptException(ScriptErrorNumber::CantCoerce,
                          QStringLiteral("'%1' is not an orientation.").arg(ScriptCoercion::fourCharCodeText(code)));
}

void GNPrintPagewrightRectangleScripting::rotate(GNPrinterLayoutField &rectangle, ScriptCommand &command)
{
    const QVariant byDegrees = command.argument(QStringLiteral("byDegrees"));
    if (!ScriptCoercion::isNumber(byDegrees))
        return;
    const qint64 degrees = ScriptCoercion::toInteger(byDegrees);
    if (degrees % 90 != 0) {
        command.setScriptErrorNumber(ScriptErrorNumber::HandlerFailed);
        command.setScriptErrorString(QStringLiteral("A rectangle turns by multiples of 90 degrees."));
        return;
    }
    // The remainder keeps the sign in C++, so 4 is added to land in 0 to 3: -90 gives -1 and then
    // 3, 450 gives 5 and then 1.
    const int quarterTurns = int(((degrees / 90) % 4 + 4) % 4);
    if (quarterTurns % 2 == 0)
        return;
    const float w = rectangle.width();
    const float h = rectangle.height();
    const float x = rectangle.xPosition();
    const float y = rectangle.yPosition();
    const UndoGroup group(rectangle.undoManager());
    rectangle.setWidth(h);
    rectangle.setHeight(w);
    // Half the difference of the sides keeps the centre in place: 100 by 40 at (10, 20) becomes 40
    // by 100 at (40, -10), centred on (60, 40) both times.
    rectangle.setXPosition(x + (w - h) * 0.5f);
    rectangle.setYPosition(y + (h - w) * 0.5f);
}
