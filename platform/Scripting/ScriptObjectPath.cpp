/*
 * Parses specifier text into steps and writes steps back as text. fromString checks the length and
 * then runs a SpecifierParser, which moves one position, mPos, through the text: parse loops over
 * step, and step reads a key and then an index or a quoted name in brackets. The first mismatch
 * throws with that position, so no partial path is returned. stepToString applies the escaping
 * that quoted undoes, and the two must change together.
 */
#include "platform/Scripting/ScriptObjectPath.h"

#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Foundation/TextLimits.h"

#include <limits>

namespace {

// Reads the text form from left to right.
class SpecifierParser
{
public:
    // Keeps a reference, so the text must outlive the parser; fromString parses within a single
    // expression.
    explicit SpecifierParser(const QString &text) : mText(text) {}

    ScriptObjectPath parse()
    {
        QList<ScriptObjectPath::Step> steps;
        skipSpaces();
        if (peek() == u'/')
            ++mPos;
        skipSpaces();
        if (atEnd())
            return ScriptObjectPath(steps);
        for (;;) {
            steps.append(step());
            skipSpaces();
            if (atEnd())
                break;
            // A slash promises another step, so a trailing one as in "a[0]/" makes key fail.
            expect(u'/', "\"/\" between steps");
            skipSpaces();
        }
        return ScriptObjectPath(steps);
    }

private:
    ScriptObjectPath::Step step()
    {
        ScriptObjectPath::Step result;
        result.key = key();
        skipSpaces();
        expect(u'[', "\"[\" after the key");
        skipSpaces();
        // The first character inside the brackets picks the form: a quote means a name, anything
        // else must be an index.
        const QChar c = peek();
        if (c == u'"' || c == u'\'') {
            result.form = ScriptObjectPath::Step::Form::Name;
            result.name = quoted();
        } else {
            result.form = ScriptObjectPath::Step::Form::Index;
            result.index = integer();
        }
        skipSpaces();
        expect(u']', "\"]\"");
        return result;
    }

    QString key()
    {
        const qsizetype start = mPos;
        while (!atEnd()) {
            const QChar c = peek();
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
            const bool digit = c >= u'0' && c <= u'9';
            // A digit is accepted only after the first character: "a1" is a key, while "1a" stops
            // at once and fails.
            if (!letter && !(digit && mPos > start))
                break;
            ++mPos;
        }
        if (mPos == start)
            fail("a key");
        return mText.mid(start, mPos - start);
    }

    int integer()
    {
        bool negative = false;
        if (peek() == u'-') {
            negative = true;
            ++mPos;
        }
        const qsizetype start = mPos;
        qint64 value = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            value = value * 10 + (peek().unicode() - u'0');
            // Testing at each digit keeps value far from overflowing 64 bits. One more than the
            // int maximum is let through, because -2147483648 needs it; the check after the sign
            // refuses it when positive.
            if (value > qint64(std::numeric_limits<int>::max()) + 1)
                fail("an index that fits in 32 bits");
            ++mPos;
        }
        // Also reached for an unquoted name such as sets[Foo], and for a minus sign followed by a
        // space.
        if (mPos == start)
            fail("an index or a quoted name");
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int>::max())
            fail("an index that fits in 32 bits");
        return int(value);
    }

    QString quoted()
    {
        const QChar quote = mText.at(mPos++);
        QString result;
        for (;;) {
            if (atEnd())
                fail("the closing quote");
            QChar c = mText.at(mPos++);
            // Only the kind of quote that opened the name closes it, so 'a"b' needs no escape.
            if (c == quote)
                return result;
            if (c == u'\\') {
                if (atEnd())
                    fail("a character after the backslash");
                // The escaped character is taken literally: a backslash before n gives the letter
                // n, not a line break.
                c = mText.at(mPos++);
            }
            result.append(c);
        }
    }

    void expect(QChar c, const char *what)
    {
        if (peek() != c)
            fail(what);
        ++mPos;
    }

    [[noreturn]] void fail(const char *expected) const
    {
        throw ScriptException(ScriptErrorNumber::CantCoerce,
                              QStringLiteral("Can't make \"%1\" into an object specifier: expected %2 at "
                                             "position %3.")
                                  .arg(mText, QString::fromLatin1(expected), QString::number(mPos)));
    }

    void skipSpaces()
    {
        while (!atEnd() && peek().isSpace())
            ++mPos;
    }
    bool atEnd() const { return mPos >= mText.size(); }
    // Past the end this gives a null QChar, which matches no expected character, so expect fails
    // there without reading out of range.
    QChar peek() const { return atEnd() ? QChar() : mText.at(mPos); }

    const QString &mText;
    qsizetype mPos = 0;
};

} // namespace

bool ScriptObjectPath::Step::operator==(const Step &other) const
{
    if (key != other.key || form != other.form)
        return false;
    // Only the field that form selects counts; a leftover value in the other one does not make
    // steps differ.
    return form == Form::Index ? index == other.index : name == other.name;
}

ScriptObjectPath ScriptObjectPath::fromString(const QString &text)
{
    ScriptException::checkLength(QStringLiteral("specifier"), text, TextLimits::kMaxSpecifierLength);
    return SpecifierParser(text).parse();
}

ScriptObjectPath::Step ScriptObjectPath::indexStep(const QString &key, int index)
{
    Step step;
    step.key = key;
    step.form = Step::Form::Index;
    step.index = index;
    return step;
}

ScriptObjectPath::Step ScriptObjectPath::nameStep(const QString &key, const QString &name)
{
    Step step;
    step.key = key;
    step.form = Step::Form::Name;
    step.name = name;
    return step;
}

ScriptObjectPath ScriptObjectPath::appended(const Step &step) const
{
    ScriptObjectPath result = *this;
    result.mSteps.append(step);
    return result;
}

ScriptObjectPath ScriptObjectPath::prefix(qsizetype count) const
{
    // The count is clamped because first needs one within the list: with 3 steps, 5 gives all
    // three and -1 gives the application.
    return ScriptObjectPath(mSteps.first(qBound(qsizetype(0), count, mSteps.size())));
}

QString ScriptObjectPath::stepToString(const Step &step)
{
    if (step.form == Step::Form::Index)
        return QStringLiteral("%1[%2]").arg(step.key).arg(step.index);
    QString escaped = step.name;
    // Backslashes must be doubled before quotes are escaped. In the other order the backslash
    // added for a quote would itself be doubled, and the quote would end the name early when read
    // back.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("%1[\"%2\"]").arg(step.key, escaped);
}

QString ScriptObjectPath::toString() const
{
    QStringList parts;
    for (const Step &step : mSteps)
        parts.append(stepToString(step));
    return parts.join(u'/');
}
