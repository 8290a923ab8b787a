#pragma once

#include <QList>
#include <QString>

// The path from the application object to one scriptable object: a chain of
// steps, each naming a to-many relation of the object reached so far (its key,
// e.g. "orderedSets") and one element of it, by index or by name.
//
// Text form, as typed in gdbus or qdbus:
//
//     orderedSetCatagories[2]/orderedSets["My Set"]/orderedFonts[0]
//
// - Steps are joined by "/"; a leading "/" is allowed. The empty text (or "/")
//   is the application itself.
// - key[N]: the element at index N, counted from 0; a negative N counts from
//   the end (-1 is the last element).
// - key["Name"] or key['Name']: the first element whose "name" property is
//   exactly Name. Inside the quotes, a backslash escapes the next character
//   (\" \' \\).
// - Spaces around the brackets, the slash and the index are ignored.
// A text that does not follow this form cannot be made into a specifier
// (script error -1700).
class ScriptObjectPath
{
public:
    struct Step
    {
        enum class Form { Index, Name };

        QString key;
        Form form = Form::Index;
        int index = 0;
        QString name;

        bool operator==(const Step &other) const;
    };

    // The application.
    ScriptObjectPath() = default;
    explicit ScriptObjectPath(QList<Step> steps) : mSteps(std::move(steps)) {}

    // Parses the text form; throws ScriptException (-1700) with the place of
    // the fault when the text does not parse.
    static ScriptObjectPath fromString(const QString &text);

    static Step indexStep(const QString &key, int index);
    static Step nameStep(const QString &key, const QString &name);

    const QList<Step> &steps() const { return mSteps; }
    bool isApplication() const { return mSteps.isEmpty(); }
    // This specifier followed by one more step.
    ScriptObjectPath appended(const Step &step) const;
    // The first count steps.
    ScriptObjectPath prefix(qsizetype count) const;

    // The text form; names are written in double quotes. fromString reads it
    // back to an equal specifier.
    QString toString() const;
    static QString stepToString(const Step &step);

    bool operator==(const ScriptObjectPath &other) const { return mSteps == other.mSteps; }

private:
    QList<Step> mSteps;
};
