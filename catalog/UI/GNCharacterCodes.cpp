#include "catalog/UI/GNCharacterCodes.h"

#include "catalog/UI/GNCatalogResources.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "platform/PropertyList.h"

#include <QFile>

QString GNCharacterCodes::displayName(const QString &deliveredName)
{
    if (deliveredName.isEmpty())
        return QStringLiteral("<unknown>");
    QString name = deliveredName;
    if (name.size() > 3) {
        if (name.startsWith(QLatin1String("\\N")))
            name.remove(0, 2);
        name.remove(QLatin1Char('\\'));
        name.remove(QLatin1Char('{'));
        name.remove(QLatin1Char('}'));
    }
    return name;
}

GNCharacterCodes GNCharacterCodes::forCodePoint(uint32_t codePoint, const EntityTable &entities)
{
    GNCharacterCodes codes;
    // The database's name serves every plane; it is delivered in the form
    // the single-unit lookup uses.
    const QString name = UnicodeStringAdditions::unicodeName(codePoint);
    codes.name = displayName(name.isEmpty() ? QString() : QStringLiteral("\\N{%1}").arg(name));
    codes.decimal = QString::asprintf("%07u", codePoint);
    codes.hexadecimal = QString::asprintf("0x%06X", codePoint);
    codes.escaped = QString::asprintf("\\U%06X", codePoint);
    codes.plane = QString::asprintf("%u", codePoint / 65536);
    if (!entities.isEmpty()) {
        QString reference = QStringLiteral("&#%1;").arg(codePoint);
        const QString entity = entities.value(reference);
        if (!entity.isEmpty())
            reference += QStringLiteral(" or &") + entity + QLatin1Char(';');
        codes.html = reference;
    }
    return codes;
}

const GNCharacterCodes::EntityTable &GNCharacterCodes::htmlEntities()
{
    static const EntityTable table = [] {
        EntityTable result;
        GNCatalogResources::initialize();
        QFile file(QStringLiteral(":/catalog/HTMLEntities.plist"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const QVariantMap map = PropertyList::read(file.readAll()).toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            result.insert(it.key(), it.value().toString());
        return result;
    }();
    return table;
}
