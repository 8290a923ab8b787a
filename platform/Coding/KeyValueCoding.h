#pragma once

#include <QString>
#include <QVariant>

// An object that answers its properties by key (a font node answers "name",
// "typeIndex" and "classificationIndex"). Search rules read the values they
// compare through it.
class KeyValueCoding
{
public:
    virtual ~KeyValueCoding();

    // The value under key; an invalid QVariant when the object has no value
    // for it (an unknown key included).
    virtual QVariant valueForKey(const QString &key) const = 0;
};
