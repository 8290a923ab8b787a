// Wrapping a text at a width: a paragraph that fits is one line with all of
// its glyphs; one that does not breaks after the last word that fits, or
// inside a word no line can hold.

#include "platform/Fonts/TextLayout.h"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<FaceRenderer> dejaVuSans()
{
    return FaceRenderer::fromFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
}

// The text of each line, without what ends its paragraph.
QStringList lineTexts(const TextLayout &layout)
{
    QStringList texts;
    for (const TextLayout::Line &line : layout.lines()) {
        QString text = layout.text().mid(line.start, line.length);
        while (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        texts.append(text);
    }
    return texts;
}
} // namespace

TEST(TextLayout, ParagraphsWrapAfterTheLastWordThatFits)
{
    const auto face = dejaVuSans();
    ASSERT_NE(face, nullptr);
    const qreal size = 12;
    auto width = [&](const QString &text) { return face->advance(text, size); };
    const QString fox = QStringLiteral("quick brown fox");
    struct Case
    {
        QString text;
        qreal width;
        int mode;
        QStringList lines;
    };
    const Case cases[] = {
        // Exactly as wide as the container, and with spaces past its end.
        {fox, width(fox), TextLayout::WordWrap, {fox}},
        {fox + QStringLiteral("   "), width(fox), TextLayout::WordWrap, {fox + QStringLiteral("   ")}},
        {fox, width(fox), TextLayout::CharWrap, {fox}},
        // A hair narrower: the last word goes to the next line.
        {fox, width(fox) - 0.01, TextLayout::WordWrap, {QStringLiteral("quick brown "), QStringLiteral("fox")}},
        {fox, width(fox) - 0.01, TextLayout::CharWrap, {QStringLiteral("quick brown fo"), QStringLiteral("x")}},
        // A word wider than the line is broken between its characters, at
        // least one character on each line.
        {QStringLiteral("WWW"), width(QStringLiteral("WW")) + 0.5, TextLayout::WordWrap,
         {QStringLiteral("WW"), QStringLiteral("W")}},
        {QStringLiteral("W"), 1, TextLayout::WordWrap, {QStringLiteral("W")}},
        {QStringLiteral("\U0001D400\U0001D401"), 1, TextLayout::WordWrap,
         {QStringLiteral("\U0001D400"), QStringLiteral("\U0001D401")}},
        // Each paragraph on its own; an empty one is an empty line.
        {QStringLiteral("ab\n\nquick brown fox"), width(QStringLiteral("quick brown")), TextLayout::WordWrap,
         {QStringLiteral("ab"), QString(), QStringLiteral("quick brown "), QStringLiteral("fox")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width) + ", mode " + std::to_string(c.mode));
        TextLayout layout(c.text, face, size);
        layout.layout(c.width, 0, c.mode, TextLayout::AlignLeft);
        EXPECT_EQ(lineTexts(layout), c.lines);
        // Every glyph on exactly one line, in order.
        qsizetype glyphs = 0;
        for (const TextLayout::Line &line : layout.lines())
            glyphs += line.glyphCount;
        EXPECT_EQ(glyphs, face->shape(QString(c.text).remove(QLatin1Char('\n')), size).glyphs.size());
    }
}

TEST(TextLayout, ALineThatFitsIsPlacedByItsAlignment)
{
    const auto face = dejaVuSans();
    ASSERT_NE(face, nullptr);
    const QString text = QStringLiteral("Sphinx of black quartz ");
    const qreal inked = face->advance(QStringLiteral("Sphinx of black quartz"), 10);
    const qreal full = face->advance(text, 10);
    const std::pair<int, qreal> alignments[] = {
        {TextLayout::AlignLeft, 0},
        {TextLayout::AlignRight, 200 - inked},
        {TextLayout::AlignCenter, (200 - inked) / 2},
        {TextLayout::AlignJustified, 0},
    };
    for (const auto &[alignment, x] : alignments) {
        SCOPED_TRACE(alignment);
        TextLayout layout(text, face, 10);
        layout.layout(200, 0, TextLayout::WordWrap, alignment);
        ASSERT_EQ(layout.lines().size(), 1);
        const TextLayout::Line &line = layout.lines().first();
        EXPECT_EQ(line.length, text.size());
        EXPECT_DOUBLE_EQ(line.width, inked);
        EXPECT_DOUBLE_EQ(line.fullWidth, full);
        EXPECT_DOUBLE_EQ(line.x, x);
        EXPECT_EQ(line.spaceExtra, 0);
    }
}
