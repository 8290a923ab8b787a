/*
 * Translates script keys and commands into calls on a layout field that it does not own. Reading
 * or setting a value first locks the field and throws if it is gone, whereas the questions about
 * class and kind answer without throwing. Orientation and turning are passed to the rectangle
 * helper, and only for rectangles; what is not recognised goes to the base class.
 */
#include "editor/Application/GNScriptableLayoutField.h"

#include "editor/Application/GNPrintPagewrightRectangleScripting.h"
#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "platform/Scripting/ScriptCoercion.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"

namespace {

const QString kX = QStringLiteral("xPosition");
const QString kY = QStringLiteral("yPosition");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kOrientation = QStringLiteral("orientation");

} // namespace

GNScriptableLayoutField::GNScriptableLayoutField(const std::shared_ptr<GNPrinterLayoutField> &field,
                                                 ScriptableObjectPtr container)
    : mField(field), mIdentity(field.get()), mContainer(std::move(container))
{
}

std::shared_ptr<GNPrinterLayoutField> GNScriptableLayoutField::field() const
{
    auto field = mField.lock();
    if (!field)
        throw ScriptException(ScriptErrorNumber::NoSuchObject, QStringLiteral("The field is no longer there."));
    return field;
}

// Null also comes back for a wrapper whose field has gone, so callers cannot tell that from a
// foreign object.
std::shared_ptr<GNPrinterLayoutField> GNScriptableLayoutField::fieldOf(const ScriptableObjectPtr &object)
{
    const auto *wrapper = dynamic_cast<const GNScriptableLayoutField *>(object.get());
    return wrapper ? wrapper->mField.lock() : nullptr;
}

// A field that is gone counts as no rectangle, since the cast of a null pointer gives null.
bool GNScriptableLayoutField::isRectangle() const
{
    return dynamic_cast<const GNPrintPagewrightRectangle *>(mField.lock().get()) != nullptr;
}

QString GNScriptableLayoutField::className() const
{
    const auto field = mField.lock();
    // A vanished field still has a class name, that of the general field class.
    return field ? field->layoutFieldType() : GNPrinterLayoutField::staticClassName();
}

QStringList GNScriptableLayoutField::propertyKeys() const
{
    QStringList keys{kX, kY, kWidth, kHeight};
    if (isRectangle())
        keys.append(kOrientation);
    return keys;
}

QVariant GNScriptableLayoutField::valueForKey(const QString &key) const
{
    const auto f = field();
    if (key == kX)
        return double(f->xPosition());
    if (key == kY)
        return double(f->yPosition());
    if (key == kWidth)
        return double(f->width());
    if (key == kHeight)
        return double(f->height());
    if (key == kOrientation && isRectangle())
        return ScriptCoercion::fourCharCodeText(GNPrintPagewrightRectangleScripting::orientation(*f));
    return ScriptableObject::valueForKey(key);
}

void GNScriptableLayoutField::setValueForKey(const QString &key, const QVariant &value)
{
    const auto f = field();
    // Orientation is handled before the conversion below because its value is a four-character
    // code, not a number.
    if (key == kOrientation && isRectangle()) {
        GNPrintPagewrightRectangleScripting::setOrientation(*f, ScriptCoercion::toFourCharCode(value));
        return;
    }
    // Conversion comes before the key is compared, so it also runs for keys left to the base
    // class, which then receive the original value.
    const float number = float(ScriptCoercion::toReal(value));
    if (key == kX)
        f->setXPosition(number);
    else if (key == kY)
        f->setYPosition(number);
    else if (key == kWidth)
        f->setWidth(number);
    else if (key == kHeight)
        f->setHeight(number);
    else
        ScriptableObject::setValueForKey(key, value);
}

QVariant GNScriptableLayoutField::handleCommand(ScriptCommand &command)
{
    if (command.name() == QLatin1String("rotate") && isRectangle()) {
        // The temporary pointer from field() lives until the call ends, so the field cannot vanish
        // during the turn.
        GNPrintPagewrightRectangleScripting::rotate(*field(), command);
        // The receiver is the result even when the turn changed nothing or recorded an error on
        // the command.
        return command.receiver() ? scriptResult(command.receiver()) : QVariant();
    }
    return ScriptableObject::handleCommand(command);
}
