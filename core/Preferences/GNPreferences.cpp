/*
 * Keeps the preferences in maps inside one shared instance: the values on display, the current
 * ones the static getters read, and the ones last saved. sharedInstance fills them on its first
 * call from the user defaults, with built-in values where no usable entry is stored. Committing
 * copies displayed to current and notifies observers; saving writes the current values when they
 * differ from the saved ones. The font classifications stay outside the maps, as shared objects
 * read and written alongside them under numbered keys.
 */
#include "core/Preferences/GNPreferences.h"

#include "core/Misc/Utilities.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"
#include "platform/Foundation/UserDefaults.h"

#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using ValueType = GNPreferences::ValueType;

// A local static is built on first use, so it does not depend on the order in which globals of
// other files are set up. The reference lets callers fill and empty it.
std::unique_ptr<GNPreferences> &sharedPreferences()
{
    static std::unique_ptr<GNPreferences> shared;
    return shared;
}

QByteArray colorData(double r, double g, double b)
{
    // Built-in colours take the archived form in which stored ones are held, so sameValue can
    // compare the two byte by byte.
    return SequentialArchiver::archivedDataWithColor(QColor::fromRgbF(float(r), float(g), float(b)));
}

// Equality as the preference values need it: numbers by value whatever
// their type (so a stored YES equals a 1), texts and data by content;
// anything else, a number against a text included, is unequal.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (PropertyList::isNumberValue(a) && PropertyList::isNumberValue(b)) {
        // Whole numbers are compared as 64-bit integers, since a double cannot tell
        // 9007199254740992 from 9007199254740993. One real number on either side is enough to
        // compare both as doubles.
        if (PropertyList::isRealValue(a) || PropertyList::isRealValue(b))
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    if (a.typeId() == QMetaType::QByteArray && b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return false;
}

// The leading decimal number of a text, as a number typed into a field is
// read: blanks skipped, then sign, digits, point and exponent; 0 without one.
double leadingNumber(const QString &text)
{
    // "  12.5pt" gives 12.5 and "abc" gives 0. An exponent counts only with digits after it, so
    // "1e" gives 1.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toLatin1().toDouble() : 0.0;
}

// A text's truth as a typed flag reads: after blanks, a sign and leading
// zeros, "Y", "y", "T", "t" or a digit 1 to 9.
bool leadingTruth(const QString &text)
{
    // " -007" passes the blank, the sign and the zeros and is true by its 7; "000" runs out of
    // characters and is false, and so is "No".
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

float floatValue(const QVariant &value)
{
    if (PropertyList::isNumberValue(value))
        return float(value.toDouble());
    if (value.typeId() == QMetaType::QString)
        return float(leadingNumber(value.toString()));
    return 0.0f;
}

bool boolValue(const QVariant &value)
{
    // Compared as a double, so that 0.5 is true and not cut to 0 first.
    if (PropertyList::isNumberValue(value))
        return value.toDouble() != 0.0;
    if (value.typeId() == QMetaType::QString)
        return leadingTruth(value.toString());
    return false;
}

// Whether two values of a key are written to the user defaults alike: read
// as the key's type, as they are written, so that a number a pane wrote as
// text ("%d", "%f") is the same as that number read from the user defaults.
bool sameStoredValue(ValueType type, const QVariant &a, const QVariant &b)
{
    if (sameValue(a, b))
        return true;
    // A missing value would be read as 0 or false below and pass for a stored zero, so it is ruled
    // out first.
    if (!a.isValid() || !b.isValid())
        return false;
    switch (type) {
    case ValueType::Boolean:
        return boolValue(a) == boolValue(b);
    case ValueType::Integer:
        return nsIntegerFromDictionaryObject(a) == nsIntegerFromDictionaryObject(b);
    case ValueType::Float:
        // The text "0.500000" and the number 0.5 are unequal to sameValue but meet here as the
        // same float.
        return floatValue(a) == floatValue(b);
    case ValueType::Text:
    case ValueType::Color:
        // Texts and colours are written as they are, so the comparison by sameValue above has
        // settled them.
        break;
    }
    return false;
}

// Whether saving b where a was saved would write nothing new: the keys
// compared as their types, any other entry as a value.
bool sameStoredValues(const QVariantMap &a, const QVariantMap &b)
{
    // With equal sizes, finding each key of a in b is enough to show that b has no further keys.
    if (a.size() != b.size())
        return false;
    const QList<GNPreferences::Key> &keys = GNPreferences::keys();
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        auto other = b.constFind(it.key());
        if (other == b.cend())
            return false;
        const auto key = std::find_if(keys.cbegin(), keys.cend(),
                                      [&](const GNPreferences::Key &k) { return k.name == it.key(); });
        if (key != keys.cend() ? !sameStoredValue(key->type, it.value(), *other) : !sameValue(it.value(), *other))
            return false;
    }
    return true;
}

// The words complete the warning in readPreferences: "is not a ...".
QString typeName(ValueType type)
{
    switch (type) {
    case ValueType::Boolean:
        return QStringLiteral("boolean");
    case ValueType::Integer:
        return QStringLiteral("32-bit integer");
    case ValueType::Float:
        return QStringLiteral("finite number");
    case ValueType::Text:
        return QStringLiteral("text");
    case ValueType::Color:
        return QStringLiteral("archived colour");
    }
    return {};
}

// The stored value of a key in the type the key is held in, or nothing when
// the entry is of the wrong type (or out of range, or an undecodable
// colour).
std::optional<QVariant> storedValue(const QVariant &stored, ValueType type)
{
    const auto kind = PropertyList::valueKind(stored);
    switch (type) {
    case ValueType::Boolean:
        // NaN is turned away because it compares unequal to 0 and would otherwise read as true.
        if (PropertyList::isNumberValue(stored) && !std::isnan(stored.toDouble()))
            return QVariant(stored.toDouble() != 0.0);
        return std::nullopt;
    case ValueType::Integer:
        if (kind == PropertyList::ValueKind::Integer || kind == PropertyList::ValueKind::Boolean) {
            const qlonglong v = stored.toLongLong();
            // Tested in 64 bits before narrowing: 2147483648 is refused instead of turning into
            // another number.
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                return QVariant(qint32(v));
        } else if (kind == PropertyList::ValueKind::Real) {
            const double v = stored.toDouble();
            // The cast cuts the fraction off, so the bounds lie one outside the range and are
            // exclusive: 2147483647.9 is taken as 2147483647, while 2147483648.0 is refused. NaN
            // fails both comparisons.
            if (v > double(std::numeric_limits<qint32>::min()) - 1 && v < double(std::numeric_limits<qint32>::max()) + 1)
                return QVariant(qint32(v));
        }
        return std::nullopt;
    case ValueType::Float:
        // Tested after narrowing, since 1e39 is finite as a double but infinite as a float.
        if (PropertyList::isNumberValue(stored) && std::isfinite(float(stored.toDouble())))
            return QVariant(float(stored.toDouble()));
        return std::nullopt;
    case ValueType::Text:
        // An empty text is held as empty, never as null.
        if (kind == PropertyList::ValueKind::String)
            return QVariant(stored.toString().isNull() ? QString(QLatin1String("")) : stored.toString());
        return std::nullopt;
    case ValueType::Color:
        // Decoded only to see that it is a colour; the bytes themselves are kept, and are what is
        // later compared and saved.
        if (kind == PropertyList::ValueKind::Data && SequentialUnarchiver::unarchiveColor(stored.toByteArray()).isValid())
            return stored;
        return std::nullopt;
    }
    return std::nullopt;
}

// Numbers start at 1, as in classification: FontClassifications_1_Name belongs to the first
// palette entry.
QString nameKey(int number)
{
    return QStringLiteral("FontClassifications_%1_Name").arg(number);
}

QString colorKey(int number)
{
    return QStringLiteral("FontClassifications_%1_Color").arg(number);
}

} // namespace

const QList<GNPreferences::Key> &GNPreferences::keys()
{
    // The type decides how a stored entry is checked on reading and which setter writes it. A key
    // added here needs a value in defaultValues as well, or readPreferences yields an invalid
    // value while nothing usable is stored. A key missing here is neither read nor saved.
    static const QList<Key> table = {
        {QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"), ValueType::Boolean},
        {QStringLiteral("kPreference_CheckForUpdatesAtStartup"), ValueType::Boolean},
        {QStringLiteral("Glyphnest_Startup_CheckInterval"), ValueType::Integer},
        {QStringLiteral("FontFaceDisplay_FontFaceNameFontSize"), ValueType::Integer},
        {QStringLiteral("FontFaceDisplay_FontFaceFaceFontSize"), ValueType::Integer},
        {QStringLiteral("FontFaceDisplay_FontFaceAlphabetText"), ValueType::Text},
        {QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize"), ValueType::Boolean},
        {QStringLiteral("FontListingTable_FontInCaps"), ValueType::Boolean},
        {QStringLiteral("FontListingTable_ThreadSearchUpdateIncrement"), ValueType::Integer},
        {QStringLiteral("FontListingTable_InitialFontSize"), ValueType::Integer},
        {QStringLiteral("FontListingTable_ClassificationBySize"), ValueType::Boolean},
        {QStringLiteral("FontSetsTable_ListSystemFonts"), ValueType::Boolean},
        {QStringLiteral("FontSetsTable_ShowSetEntryCount"), ValueType::Boolean},
        {QStringLiteral("QuickView_FontSize"), ValueType::Integer},
        {QStringLiteral("QuickView_AlphabetText"), ValueType::Text},
        {QStringLiteral("QuickView_ForegroundColor"), ValueType::Color},
        {QStringLiteral("QuickView_BackgroundColor"), ValueType::Color},
        {QStringLiteral("SlideShow_FontSize"), ValueType::Integer},
        {QStringLiteral("SlideShow_AlphabetText"), ValueType::Text},
        {QStringLiteral("SlideShow_ShowAllFaces"), ValueType::Boolean},
        {QStringLiteral("SlideShow_TimeInterval"), ValueType::Float},
        {QStringLiteral("SlideShow_ForegroundColor"), ValueType::Color},
        {QStringLiteral("SlideShow_BackgroundColor"), ValueType::Color},
        {QStringLiteral("Autoscroll_TimeInterval"), ValueType::Float},
        {QStringLiteral("Autoscroll_NumberRows"), ValueType::Integer},
        {QStringLiteral("FontProperties_InitialFontSize"), ValueType::Integer},
        {QStringLiteral("FontProperties_GridViewMatrixSize"), ValueType::Integer},
        {QStringLiteral("FontProperties_ForegroundColor"), ValueType::Color},
        {QStringLiteral("FontProperties_BackgroundColor"), ValueType::Color},
        {QStringLiteral("FontProperties_CharDetailDrawerOpen"), ValueType::Boolean},
        {QStringLiteral("FontProperties_TryoutText"), ValueType::Text},
        {QStringLiteral("LayoutField_DefaultSingleFaceLayoutAlias"), ValueType::Text},
        {QStringLiteral("LayoutField_DefaultListLayoutAlias"), ValueType::Text},
    };
    return table;
}

QString GNPreferences::alphabetText()
{
    // The built-in text of three keys: those of the font face display, the quick view and the
    // slide show.
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n1234567890.,[]';");
}

const QVariantMap &GNPreferences::defaultValues()
{
    // Built once, on the first call. Each value has the type storedValue gives for its key, such
    // as qint32 for an integer or float for a float; keep to this for new entries, so that
    // built-in and stored values look the same to callers.
    static const QVariantMap table = [] {
        const QByteArray black = colorData(0, 0, 0);
        const QByteArray white = colorData(1, 1, 1);
        const QString alphabet = alphabetText();
        return QVariantMap{
            {QStringLiteral("Fonts_MapSymbolFontsToUnicodeChars"), true},
            {QStringLiteral("kPreference_CheckForUpdatesAtStartup"), true},
            {QStringLiteral("Glyphnest_Startup_CheckInterval"), qint32(1)},
            {QStringLiteral("FontFaceDisplay_FontFaceNameFontSize"), qint32(18)},
            {QStringLiteral("FontFaceDisplay_FontFaceFaceFontSize"), qint32(36)},
            {QStringLiteral("FontFaceDisplay_FontFaceAlphabetText"), alphabet},
            {QStringLiteral("FontFaceDisplay_FontFaceUseFontListFaceSize"), false},
            {QStringLiteral("FontListingTable_FontInCaps"), false},
            {QStringLiteral("FontListingTable_ThreadSearchUpdateIncrement"), qint32(50)},
            {QStringLiteral("FontListingTable_InitialFontSize"), qint32(18)},
            {QStringLiteral("FontListingTable_ClassificationBySize"), true},
            {QStringLiteral("FontSetsTable_ListSystemFonts"), false},
            {QStringLiteral("FontSetsTable_ShowSetEntryCount"), true},
            {QStringLiteral("QuickView_FontSize"), qint32(18)},
            {QStringLiteral("QuickView_AlphabetText"), alphabet},
            {QStringLiteral("QuickView_ForegroundColor"), black},
            {QStringLiteral("QuickView_BackgroundColor"), white},
            {QStringLiteral("SlideShow_FontSize"), qint32(18)},
            {QStringLiteral("SlideShow_AlphabetText"), alphabet},
            {QStringLiteral("SlideShow_ShowAllFaces"), true},
            {QStringLiteral("SlideShow_TimeInterval"), 0.5f},
            {QStringLiteral("SlideShow_ForegroundColor"), black},
            {QStringLiteral("SlideShow_BackgroundColor"), white},
            {QStringLiteral("Autoscroll_TimeInterval"), 0.5f},
            {QStringLiteral("Autoscroll_NumberRows"), qint32(1)},
            {QStringLiteral("FontProperties_InitialFontSize"), qint32(18)},
            {QStringLiteral("FontProperties_GridViewMatrixSize"), qint32(4)},
            {QStringLiteral("FontProperties_ForegroundColor"), black},
            {QStringLiteral("FontProperties_BackgroundColor"), white},
            {QStringLiteral("FontProperties_CharDetailDrawerOpen"), true},
            {QStringLiteral("FontProperties_TryoutText"), QStringLiteral("The quick brown fox jumps over the lazy dog.")},
            {QStringLiteral("LayoutField_DefaultSingleFaceLayoutAlias"), QString(QLatin1String(""))},
            {QStringLiteral("LayoutField_DefaultListLayoutAlias"), QString(QLatin1String(""))},
        };
    }();
    return table;
}

GNPreferences *GNPreferences::sharedInstance()
{
    auto &shared = sharedPreferences();
    if (!shared) {
        // Recorded before reading, so that reading finds the palette.
        shared.reset(new GNPreferences());
        // The palette has to exist before readPreferences, which changes its entries in place and
        // skips numbers that have none.
        shared->initClassifications();
        shared->mCurrentValues = shared->readPreferences();
        shared->mOriginalValues = shared->mCurrentValues;
        // What was just read counts as saved, so a save without any change in between writes no
        // preference values.
        shared->mSavedValues = shared->mCurrentValues;
        shared->discardDisplayedValues();
    }
    return shared.get();
}

void GNPreferences::resetSharedInstance()
{
    // Values not yet saved are lost, and pointers got from sharedInstance dangle. The next call
    // reads the user defaults afresh.
    sharedPreferences().reset();
}

GNPreferences::GNPreferences() = default;

QVariant GNPreferences::objectForKey(const QString &key)
{
    // An unknown key gives an invalid QVariant; the typed getters have to cope with that.
    return sharedInstance()->mCurrentValues.value(key);
}

qint32 GNPreferences::integerForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    // Infinity and NaN have no whole number to stand for them, so they give 0 before any
    // conversion is tried.
    if (PropertyList::isRealValue(value) && !std::isfinite(value.toDouble()))
        return 0;
    return nsIntegerFromDictionaryObject(value);
}

float GNPreferences::floatForKey(const QString &key)
{
    return floatValue(objectForKey(key));
}

bool GNPreferences::boolForKey(const QString &key)
{
    return boolValue(objectForKey(key));
}

QColor GNPreferences::colorForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    // Anything but bytes gives an invalid colour, so callers need to test isValid.
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    return SequentialUnarchiver::unarchiveColor(value.toByteArray());
}

void GNPreferences::saveDefaults()
{
    sharedInstance()->saveInstanceDefaults();
}

QVariantMap GNPreferences::preferencesFromDefaults()
{
    // The map returned is separate from the instance's own, but reading also puts the stored
    // classifications into the shared palette, over names and colours changed since.
    return sharedInstance()->readPreferences();
}

QVariantMap GNPreferences::readPreferences()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariantMap &builtIn = defaultValues();
    QVariantMap values;
    for (const Key &key : keys()) {
        QVariant value = builtIn.value(key.name);
        // A missing entry is normal and passes silently; one that is present but unusable gives a
        // warning. Either way the built-in value stands.
        if (defaults.containsKey(key.name)) {
            if (auto stored = storedValue(defaults.objectForKey(key.name), key.type))
                value = *stored;
            else
                qWarning().noquote() << QStringLiteral("Preference %1 in %2 is not a %3; its built-in value is used.")
                                            .arg(key.name, defaults.filePath(), typeName(key.type));
        }
        values.insert(key.name, value);
    }
    // The classifications are not part of the returned map; they go straight into the palette
    // objects.
    readClassifications();
    return values;
}

bool GNPreferences::savePreferencesToDefaults(const QVariantMap &values)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const QVariantMap &builtIn = defaultValues();
    for (const Key &key : keys()) {
        const QVariant value = values.value(key.name);
        // A value equal to the built-in one is removed, not written: an absent key means the
        // built-in value when read back. The test is strict about types, so the text "0.500000"
        // for a built-in 0.5 is written, as a float.
        if (!value.isValid() || sameValue(builtIn.value(key.name), value)) {
            defaults.removeObjectForKey(key.name);
            continue;
        }
        // The map may hold a number as text, so the value is converted to the key's type before it
        // is written.
        switch (key.type) {
        case ValueType::Boolean:
            defaults.setBool(boolValue(value), key.name);
            break;
        case ValueType::Integer:
            defaults.setInteger(nsIntegerFromDictionaryObject(value), key.name);
            break;
        case ValueType::Float:
            defaults.setFloat(floatValue(value), key.name);
            break;
        case ValueType::Text:
            defaults.setString(value.toString(), key.name);
            break;
        case ValueType::Color:
            defaults.setData(value.toByteArray(), key.name);
            break;
        }
    }
    // The palette written is the shared instance's, whatever map the caller passed.
    sharedInstance()->writeClassifications();
    // The result tells saveInstanceDefaults whether the values may count as saved.
    return defaults.synchronize();
}

void GNPreferences::commitDisplayedValues()
{
    // Copied before the notification goes out, so observers that call the static getters already
    // read the new values.
    mCurrentValues = mDisplayedValues;
    NotificationCenter::defaultCenter().postNotification(kPreferencesChangedNotification, this);
}

void GNPreferences::discardDisplayedValues()
{
    mDisplayedValues = mCurrentValues;
}

void GNPreferences::saveInstanceDefaults()
{
    // Compared with what the user defaults hold now, so a value changed and
    // then changed back within one run is written too; a value the panes
    // wrote back unchanged (a number as text) writes nothing.
    if (!sameStoredValues(mSavedValues, mCurrentValues)) {
        // A copy, so that the values recorded as saved are the very ones written, whatever happens
        // to mCurrentValues during the save.
        const QVariantMap values = mCurrentValues;
        // After a failed save mSavedValues stays as it was, so the next call finds the difference
        // again and retries.
        if (savePreferencesToDefaults(values))
            mSavedValues = values;
        return;
    }
    // No saved copy of the palette exists to compare with, so it is written on every save, even
    // when no preference value has changed.
    writeClassifications();
    UserDefaults::standardUserDefaults().synchronize();
}

void GNPreferences::ok()
{
    commitDisplayedValues();
}

void GNPreferences::miscChanged()
{
    // Commits the whole displayed map, as ok does, not just the value that changed.
    commitDisplayedValues();
}

void GNPreferences::revert()
{
    // Goes back to the values last committed, which may not have been saved yet; the stored and
    // the built-in values play no part.
    discardDisplayedValues();
}

void GNPreferences::revertToDefault()
{
    // Changes the current values at once, not only those on display, and leaves the palette alone.
    // The user defaults keep their entries until the next save, which removes them as equal to the
    // built-in values.
    mCurrentValues = defaultValues();
    discardDisplayedValues();
}

void GNPreferences::windowWillClose(QWidget *window)
{
    // Takes the keyboard focus from a field in the window; a QLineEdit, for one, reports its
    // editing as finished when it loses focus.
    if (window)
        window->setFocus();
}

void GNPreferences::initClassifications()
{
    struct Entry
    {
        const char *name;
        float r, g, b;
    };
    // The order sets the numbers: "Serif" is entry 2 and is stored under the keys with a 2.
    // Reordering would attach stored names and colours to other entries. Colour components run
    // from 0 to 1.
    static const Entry palette[kClassificationCount] = {
        {"None", 1, 1, 1},        {"Serif", 1, 0, 0},       {"Sans Serif", 0, 0, 1},   {"Script", 0, 1, 0},
        {"Symbol", 1, 1, 0},      {"Display", 0, 1, 1},     {"User 1", 1, 0, 1},       {"User 2", 1, 0.5f, 0},
        {"User 3", 0.5f, 0, 0.5f}, {"User 4", 0.6f, 0.4f, 0.2f},
    };
    // Emptied first, so that a repeated call replaces the palette instead of adding to it.
    mClassifications.clear();
    for (const Entry &e : palette)
        mClassifications.append(
            std::make_shared<GNClassification>(QString::fromLatin1(e.name), QColor::fromRgbF(e.r, e.g, e.b)));
}

void GNPreferences::readClassifications()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (int number = 1; number <= kClassificationCount; ++number) {
        const auto entry = classification(number);
        if (!entry)
            continue;
        // Name and colour are checked apart, so an unusable one does not keep the other from being
        // read.
        if (defaults.containsKey(nameKey(number))) {
            const QVariant name = defaults.objectForKey(nameKey(number));
            // setName ignores a null text, so an empty stored name is made non-null to replace the
            // built-in one. The entry is changed in place, which whoever shares it will see.
            if (name.typeId() == QMetaType::QString)
                entry->setName(name.toString().isNull() ? QString(QLatin1String("")) : name.toString());
            else
                qWarning().noquote() << QStringLiteral("Preference %1 in %2 is not a text; the name is kept.")
                                            .arg(nameKey(number), defaults.filePath());
        }
        if (defaults.containsKey(colorKey(number))) {
            const QColor color = defaults.colorForKey(colorKey(number));
            if (color.isValid())
                entry->setColor(color);
            else
                qWarning().noquote() << QStringLiteral("Preference %1 in %2 is not an archived colour; the colour is kept.")
                                            .arg(colorKey(number), defaults.filePath());
        }
    }
}

void GNPreferences::writeClassifications()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    for (int number = 1; number <= kClassificationCount; ++number) {
        const auto entry = classification(number);
        if (!entry)
            continue;
        // Written even when equal to the built-in palette, unlike the preference values. The
        // callers follow up with synchronize.
        defaults.setString(entry->name(), nameKey(number));
        defaults.setColor(entry->color(), colorKey(number));
    }
}

std::shared_ptr<GNClassification> GNPreferences::classification(int number) const
{
    // Number 1 is index 0; zero, negative numbers and those past the end give null.
    if (number < 1 || number > mClassifications.size())
        return nullptr;
    return mClassifications.at(number - 1);
}

void GNPreferences::setClassification(int number, std::shared_ptr<GNClassification> classification)
{
    // Only an existing entry can be replaced: the list does not grow, and a null pointer is turned
    // away so that no entry becomes null.
    if (number < 1 || number > mClassifications.size() || !classification)
        return;
    // Others may still hold the replaced object, but it is no longer read into or saved.
    mClassifications[number - 1] = std::move(classification);
}

std::shared_ptr<GNClassification> GNPreferences::classificationByName(const QString &name) const
{
    // The match is exact, case included, and the first wins when two entries share a name. The
    // result is the palette's own object, so changing it changes the palette.
    for (const auto &entry : mClassifications)
        if (entry && entry->name() == name)
            return entry;
    return nullptr;
}
