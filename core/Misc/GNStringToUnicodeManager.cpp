#include "core/Misc/GNStringToUnicodeManager.h"

#include "core/Misc/GNTextTables.h"

GNStringToUnicodeManager &GNStringToUnicodeManager::sharedInstance()
{
    // Never destroyed: the map is used until the program ends.
    static auto *manager = new GNStringToUnicodeManager;
    return *manager;
}

void GNStringToUnicodeManager::setCurrentEncoding(uint32_t encoding)
{
    if (encoding == mCurrentEncoding)
        return;
    mCurrentEncoding = encoding;
    if (encoding == SymbolEncoding)
        loadEncodingTableFromFile(QString::fromLatin1(ResourceName));
}

QString GNStringToUnicodeManager::charsFromString(const QString &string) const
{
    QString result(string.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < string.size(); ++i) {
        const char16_t unit = string.at(i).unicode();
        // A unit without an entry is kept: mapping it to U+0000 would make
        // every character the table does not cover vanish from the text.
        const auto found = unit == u'\n' ? mUnicodeCharacters.cend() : mUnicodeCharacters.constFind(unit);
        result[i] = QChar(found == mUnicodeCharacters.cend() ? unit : *found);
    }
    return result;
}

void GNStringToUnicodeManager::addDictionaryEntry(QChar key, uint16_t character)
{
    mUnicodeCharacters.insert(key.unicode(), character);
}

uint16_t GNStringToUnicodeManager::lookupCharFromDict(const Map &dictionary, uint16_t character)
{
    return dictionary.value(character, 0);
}

void GNStringToUnicodeManager::loadEncodingTableFromFile(const QString &resourceName)
{
    Q_UNUSED(resourceName);
    const std::optional<QString> text =
        GNTextTables::readTextResource(QString::fromLatin1(ResourceName), QStringLiteral("txt"));
    if (!text)
        return;
    ++mTableLoadCount;
    loadEncodingTableFromText(*text);
}

void GNStringToUnicodeManager::loadEncodingTableFromText(const QString &text)
{
    // Each number follows a two-character prefix ("0x") that is passed over
    // whatever it holds; a shorter field reads as 0.
    const auto value = [](QStringView field) -> uint16_t {
        return field.size() < 2 ? 0 : uint16_t(GNTextTables::hexadecimalValue(field.mid(2)));
    };
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() < 2)
            continue;
        addDictionaryEntry(QChar(value(fields[0])), value(fields[1]));
    }
}

void GNStringToUnicodeManager::reset()
{
    mUnicodeCharacters.clear();
    mCurrentEncoding = 0;
    mTableLoadCount = 0;
}
