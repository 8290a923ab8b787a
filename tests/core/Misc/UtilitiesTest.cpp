/*
 * Checks small text, number, font, path and index helpers with fixed inputs, mostly at their
 * edges: null and empty strings, numbers that overflow, null pointers, degenerate rectangles and
 * indexes past the end. Each test builds its own inputs and shares no state with the others. Bad
 * input is answered in two ways: the number and path helpers return a neutral value, while the
 * UTF-32 helpers raise PlatformException.
 */
#include "core/Misc/NSIndexSetEnumerator.h"
#include "core/Misc/RoundedRectPath.h"
#include "core/Misc/UnicodeStringAdditions.h"
#include "core/Misc/Utilities.h"
#include "platform/Foundation/PlatformException.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(Utilities, NumberOfLines)
{
    // A terminator ends a line and does not open another, so "a\n" is 1 line and "\n\n" is 2. The
    // pair \r\n counts once, while a lone \r, U+2028 and U+2029 each end a line, which gives 4 for
    // the case that has all three.
    const std::pair<QString, int> cases[] = {
        {QString(), 0}, {QStringLiteral(""), 0}, {QStringLiteral("abc"), 1}, {QStringLiteral("a\nb"), 2},
        {QStringLiteral("a\n"), 1}, {QStringLiteral("a\r\nb\r\n"), 2}, {QStringLiteral("a\rb\u2028c\u2029d"), 4},
        {QStringLiteral("\n\n"), 2},
    };
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(numberLinesInString(text), lines) << text.toStdString();
}

TEST(Utilities, IntegersFromValuesAndFields)
{
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant()), 0);
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant(12)), 12);
    // Leading blanks are passed over and reading stops at the first character after the digits, so
    // px is dropped.
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant(QStringLiteral("  -34px"))), -34);
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant(QStringLiteral("+5"))), 5);
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant(QStringLiteral("abc"))), 0);
    // Too large for an int: the result is clamped, not wrapped.
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant(QStringLiteral("99999999999"))), INT_MAX);
    EXPECT_EQ(nsIntegerFromDictionaryObject(QVariant(true)), 1);

    QLineEdit field;
    nsIntegerToNSTextField(&field, -17);
    EXPECT_EQ(field.text(), QStringLiteral("-17"));
    EXPECT_EQ(nsIntegerFromNSTextField(&field), -17);
    EXPECT_EQ(nsIntegerFromNSTextField(nullptr), 0);
    // There is nothing to compare here: the call passes by returning with a null field.
    nsIntegerToNSTextField(nullptr, 3);
    // The second argument is a length and not an end: 3 numbers from 2 on are 2, 3 and 4.
    EXPECT_EQ(numbersWithRange(2, 3), (QList<qint32>{2, 3, 4}));
    EXPECT_TRUE(numbersWithRange(2, 0).isEmpty());
}

TEST(Utilities, CalculateFontSize)
{
    EXPECT_EQ(calculateFontSize(QStringLiteral("Helvetica"), 12, QString()), QSizeF(0, 0));
    EXPECT_EQ(calculateFontSize(QString(), 12, QStringLiteral("x")), QSizeF(0, 0));
    // The size depends on the font that gets used, so only relations are checked: the width is
    // that of the widest line, and two equal lines are twice as high as one.
    const QSizeF one = calculateFontSize(QStringLiteral("NoSuchFontAtAll"), 20, QStringLiteral("Hello"));
    const QSizeF two = calculateFontSize(QStringLiteral("NoSuchFontAtAll"), 20, QStringLiteral("Hello\nHello"));
    EXPECT_GT(one.width(), 0);
    EXPECT_DOUBLE_EQ(two.width(), one.width());
    EXPECT_DOUBLE_EQ(two.height(), 2 * one.height());
}

TEST(RoundedRectPath, RadiusIsLimitedAndDegenerateRectsHandled)
{
    // A radius of 50 does not fit a height of 20, so it is cut to half the shorter side, 10, and
    // the path still reaches all four edges.
    const QPainterPath p = bezierPathWithRoundedRect(QRectF(0, 0, 100, 20), 50);
    EXPECT_EQ(p.boundingRect(), QRectF(0, 0, 100, 20));
    // With radius 10 the corner point itself lies outside, the middle of the
    // rounded end inside.
    EXPECT_FALSE(p.contains(QPointF(0.5, 0.5)));
    // This point is 9 away from the arc's centre (10, 10), within the radius; (0.5, 0.5) is about
    // 13.4 away, outside it.
    EXPECT_TRUE(p.contains(QPointF(1, 10)));
    EXPECT_TRUE(p.contains(QPointF(10, 1)));

    const QPainterPath plain = bezierPathWithRoundedRect(QRectF(0, 0, 100, 20), 0);
    EXPECT_TRUE(plain.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(bezierPathWithRoundedRect(QRectF(0, 0, 0, 20), 5).isEmpty());
    EXPECT_TRUE(bezierPathWithRoundedRect(QRectF(0, 0, 10, -1), 5).isEmpty());
}

TEST(UnicodeStringAdditions, UTF32ToStringAndBack)
{
    // 0x41 takes one UTF-16 unit and the other two a surrogate pair each, hence 5 units. For
    // 0x1F600, taking off 0x10000 leaves 0xF600; its upper bits 0x3D give 0xD83D and its lower ten
    // bits 0x200 give 0xDE00.
    const uint32_t chars[] = {0x41, 0x10000, 0x1F600};
    const QString s = UnicodeStringAdditions::stringWithUTF32Characters(chars, 3);
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s.at(0).unicode(), 0x0041);
    EXPECT_EQ(s.at(1).unicode(), 0xD800);
    EXPECT_EQ(s.at(2).unicode(), 0xDC00);
    EXPECT_EQ(s.at(3).unicode(), 0xD83D);
    EXPECT_EQ(s.at(4).unicode(), 0xDE00);

    uint32_t length = 0;
    // The index counts UTF-16 units, not characters: unit 3 begins the third character, and length
    // tells how many units to step over.
    EXPECT_EQ(UnicodeStringAdditions::UTF32CharAtIndex(s, 3, &length), 0x1F600u);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(UnicodeStringAdditions::UTF32CharAtIndex(s, 0, &length), 0x41u);
    EXPECT_EQ(length, 1u);

    try {
        // A high surrogate followed by x is no pair; 120 in the reason below is the code of x.
        UnicodeStringAdditions::UTF32CharAtIndex(QString(QChar(0xD83D)) + QLatin1Char('x'), 0, &length);
        FAIL();
    } catch (const PlatformException &e) {
        EXPECT_EQ(e.name(), PlatformException::RangeException);
        EXPECT_EQ(e.reason(), QStringLiteral("Low char out of range (not a surrogate pair): 120"));
    }
    // Every index is checked: a lone high surrogate at the end, or an index
    // past the end, raises instead of reading past the string.
    EXPECT_THROW(UnicodeStringAdditions::UTF32CharAtIndex(QString(QChar(0xD83D)), 0, &length), PlatformException);
    EXPECT_THROW(UnicodeStringAdditions::UTF32CharAtIndex(s, 5, &length), PlatformException);
    EXPECT_THROW(UnicodeStringAdditions::UTF32CharAtIndex(s, 0, nullptr), PlatformException);
    EXPECT_THROW(UnicodeStringAdditions::stringWithUTF32Characters(nullptr, 1), PlatformException);
}

TEST(UnicodeStringAdditions, NamesAndRenderability)
{
    EXPECT_EQ(UnicodeStringAdditions::unicodeNameOfCharacter(u'A'), QStringLiteral("\\N{LATIN CAPITAL LETTER A}"));
    const QRawFont font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 12);
    ASSERT_TRUE(font.isValid());
    EXPECT_TRUE(UnicodeStringAdditions::UTF32CharIsRenderable(font, 'A'));
    EXPECT_FALSE(UnicodeStringAdditions::UTF32CharIsRenderable(font, 0));
    EXPECT_FALSE(UnicodeStringAdditions::UTF32CharIsRenderable(font, 0xE000)); // private use: no glyph
}

TEST(NSIndexSetEnumerator, PositionalAccessAndCursor)
{
    const IndexSet set{3, 7, 9};
    auto e = NSIndexSetEnumerator::allocWithIndexSet(set);
    EXPECT_EQ(e.count(), 3u);
    EXPECT_EQ(e.indexAtIndex(1), 7u);
    // A position equal to the count answers this value instead of raising, so a caller has to
    // check for it.
    EXPECT_EQ(e.indexAtIndex(3), 0x7FFFFFFFu);
    uint32_t i = 0;
    std::vector<uint32_t> seen;
    // Once the set is used up nextIndex() keeps returning false until reset() puts the cursor back
    // at the first index.
    while (e.nextIndex(&i))
        seen.push_back(i);
    EXPECT_EQ(seen, (std::vector<uint32_t>{3, 7, 9}));
    EXPECT_FALSE(e.nextIndex(&i));
    e.reset();
    ASSERT_TRUE(e.nextIndex(&i));
    EXPECT_EQ(i, 3u);
    // Start 4 and length 5 cover 4 to 8, which holds 7 but neither 3 nor 9.
    EXPECT_EQ(NSIndexSetEnumerator::allocWithIndexSet(set, 4, 5).count(), 1u);
    EXPECT_EQ(NSIndexSetEnumerator::allocWithIndexSet(IndexSet{}).count(), 0u);
}
