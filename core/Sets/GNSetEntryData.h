#pragma once

#include "core/Misc/XMLElement.h"

#include <QDomElement>
#include <QString>
#include <memory>

class GNSetEntry;

// The payload of a node of the set tree: its name, icon, data type (1, 2, 3
// for the three categories, 3 for an ordinary set, 2 for a smart set, 4 for
// a font) and whatever content its kind adds.
class GNSetEntryData : public std::enable_shared_from_this<GNSetEntryData>
{
public:
    enum DataType { NoType = 0, SystemSets = 1, SmartSets = 2, UserSets = 3, FontType = 4 };

    GNSetEntryData();
    GNSetEntryData(const QString &name, bool isCatagory, int dataType);
    virtual ~GNSetEntryData();

    std::shared_ptr<GNSetEntry> parentSetEntry() const { return mParentSetEntry.lock(); }
    void setParentSetEntry(const std::shared_ptr<GNSetEntry> &entry) { mParentSetEntry = entry; }

    virtual QString name();
    // The name as stored, without working one out.
    const QString &storedName() const { return mName; }
    // A name longer than TextLimits::kMaxNameLength is cut there (a
    // script's longer name is refused before it gets here).
    void setName(const QString &name);
    bool isCatagory() const { return mIsCatagory; }
    void setIsCatagory(bool flag) { mIsCatagory = flag; }
    int dataType() const { return mDataType; }
    void setDataType(int type) { mDataType = type; }
    // The icon, by the name of an image among the program's resources.
    const QString &iconRep() const { return mIconRep; }
    void setIconRep(const QString &icon)
    {
        if (icon != mIconRep)
            mIconRep = icon;
    }

    // Appends "GNNodeName", "GNNodeIdentifier" and the kind's own elements.
    void writeXMLData(QDomElement element);
    virtual void writeXMLDataSelf(QDomElement element);
    virtual void readXMLData(const XMLElement &element);

protected:
    std::weak_ptr<GNSetEntry> mParentSetEntry;
    QString mName;
    QString mIconRep;
    int mDataType = NoType;
    bool mIsCatagory = false;
};
