#pragma once

#include <QString>

// How long the texts a person or a script gives may be, in one place: far
// longer than any real one, short enough that no text stalls the program.
// Past a bound a script gets a clear error, a text field stops taking
// characters, and a stored name read from a file is cut at the bound.
class TextLimits
{
public:
    // A set's name.
    static constexpr qsizetype kMaxNameLength = 1024;
    // An object specifier of a script.
    static constexpr qsizetype kMaxSpecifierLength = 4096;
    // A property, relation or command name a script gives.
    static constexpr qsizetype kMaxKeyLength = 256;
    // The search field's text.
    static constexpr qsizetype kMaxSearchLength = 1024;

    // The text cut to at most length UTF-16 units, never inside a
    // surrogate pair.
    static QString cut(const QString &text, qsizetype length);

    // At most the characters one line of the given width can show at the
    // given font size (however narrow its characters), so a name is never
    // laid out past what can be seen of it.
    static QString lineWorth(const QString &text, double width, double fontSize);

    // "The <what> is <n> characters long; at most <limit> are accepted."
    static QString tooLongMessage(const QString &what, qsizetype length, qsizetype limit);
};
