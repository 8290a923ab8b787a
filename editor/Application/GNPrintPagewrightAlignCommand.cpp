/*
 * Lines up layout fields on one edge or centre line of the first field in a script command's list.
 * The list elements are first resolved to scriptable objects, from which the layout fields are
 * picked; then the edge code is checked, and only after that is anything moved. Every way out
 * returns the same answer, built before the edge is looked at.
 */
#include "editor/Application/GNPrintPagewrightAlignCommand.h"

#include "editor/Application/GNScriptableLayoutField.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptObjectPath.h"
#include "platform/Scripting/ScriptingEngine.h"

QVariant GNPrintPagewrightAlignCommand::performDefaultImplementation(ScriptCommand &command,
                                                                     const ScriptingEngine &engine)
{
    // 1. The fields the list names, one element at a time.
    QList<ScriptableObjectPtr> objects;
    const QVariant list = command.argument(QStringLiteral("fields"));
    if (list.metaType() == QMetaType::fromType<QVariantList>() || list.metaType() == QMetaType::fromType<QStringList>()) {
        for (const QVariant &element : list.toList()) {
            // Each element alone: one that names nothing is passed over.
            if (auto object = ScriptableObject::objectFromValue(element)) {
                objects.append(object);
                continue;
            }
            // Only text can still be read as an object path; other values name nothing.
            if (element.metaType() != QMetaType::fromType<QString>())
                continue;
            // Parsing and resolving may both throw; catching inside the loop lets the remaining
            // elements still count.
            try {
                if (auto object = engine.resolve(ScriptObjectPath::fromString(element.toString())))
                    objects.append(object);
            } catch (const ScriptException &) {
            }
        }
    }
    QList<std::shared_ptr<GNPrinterLayoutField>> fields;
    for (const auto &object : objects)
        if (auto field = GNScriptableLayoutField::fieldOf(object))
            fields.append(field);
    // Made from all resolved objects, so one that is not a layout field is still answered, though
    // it is never moved.
    const QVariant answer = ScriptableObject::scriptResult(objects);

    // 2. The edge; no code or no fields: the list as it is.
    quint32 edge = 0;
    try {
        edge = ScriptCoercion::toFourCharCode(command.argument(QStringLiteral("toEdge")));
    } catch (const ScriptException &) {
        return answer;
    }
    if (fields.isEmpty())
        return answer;
    const QList<quint32> edges{kLeft, kRight, kTop, kBottom, kHorizontalCenters, kVerticalCenters};
    // Reached only with at least one field: an unknown edge with an empty list sets no error.
    if (!edges.contains(edge)) {
        command.setScriptErrorNumber(ScriptErrorNumber::CantCoerce);
        command.setScriptErrorString(
            QStringLiteral("'%1' is not an edge to align to.").arg(ScriptCoercion::fourCharCodeText(edge)));
        return answer;
    }

    // 3. Every field, the first included, on the reference's edge.
    const QRectF r = fields.first()->bounds();
    for (const auto &field : fields) {
        const QRectF b = field->bounds();
        QPointF to = b.topLeft();
        switch (edge) {
        case kLeft: to.setX(r.x()); break;
        // With the reference at x 100, 50 wide, a field 20 wide goes to 100 + 50 - 20 = 130;
        // centred it would go to 100 + 25 - 10 = 115.
        case kRight: to.setX(r.x() + r.width() - b.width()); break;
        case kTop: to.setY(r.y()); break;
        case kBottom: to.setY(r.y() + r.height() - b.height()); break;
        case kHorizontalCenters: to.setX(r.x() + r.width() * 0.5 - b.width() * 0.5); break;
        case kVerticalCenters: to.setY(r.y() + r.height() * 0.5 - b.height() * 0.5); break;
        }
        // Just one coordinate of the corner changes and the size is kept. A field already in place
        // is not set again.
        if (to != b.topLeft())
            field->setBoundsWithinLimits(QRectF(to, b.size()));
    }
    return answer;
}
