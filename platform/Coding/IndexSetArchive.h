#pragma once

#include "platform/Foundation/IndexSet.h"

#include <QByteArray>
#include <QString>
#include <optional>

class KeyedArchiver;
class KeyedUnarchiver;

// An index set as a keyed archive (KeyedArchiver): one object of the class
// "IndexSet" whose key "indexes" holds every index as an integer, in
// ascending order. A reader gives back exactly the indexes written; an
// archive with anything but indexes in that list gives no set at all.
class IndexSetArchive
{
public:
    static QString keyedArchiveClassName() { return QStringLiteral("IndexSet"); }

    explicit IndexSetArchive(IndexSet indexes) : mIndexes(std::move(indexes)) {}
    explicit IndexSetArchive(const KeyedUnarchiver &coder);
    void encodeWithCoder(KeyedArchiver &coder) const;

    const IndexSet &indexes() const { return mIndexes; }
    // Whether every value of the list read was an index.
    bool isComplete() const { return mComplete; }

    static QByteArray archivedDataWithIndexSet(const IndexSet &indexes, QString *errorString = nullptr);
    // The set an archive holds; none, with a reason, for an archive that
    // is damaged, of another class, or holds a value that is not an index.
    static std::optional<IndexSet> indexSetFromData(const QByteArray &data, QString *errorString = nullptr);

private:
    IndexSet mIndexes;
    bool mComplete = true;
};
