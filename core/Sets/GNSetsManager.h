#pragma once

#include "platform/Foundation/IndexSet.h"

#include <QDomElement>
#include <QList>
#include <memory>

class GNSetEntry;

// The roots of the set tree (the three categories), the selected set and its
// selected font rows, and the catalog's changed flag.
class GNSetsManager
{
public:
    static GNSetsManager &sharedInstance();
    // Tests start from an empty catalog.
    static void resetSharedInstance();

    bool isInited() const { return mIsInited; }
    void setIsInited(bool flag) { mIsInited = flag; }
    bool isDirty() const { return mIsDirty; }
    void setIsDirty(bool flag) { mIsDirty = flag; }
    const QList<std::shared_ptr<GNSetEntry>> &sets() const { return mSets; }

    void addSet(const std::shared_ptr<GNSetEntry> &set);
    // Puts set at index among the sets (at the end past them).
    void insertSet(qsizetype index, const std::shared_ptr<GNSetEntry> &set);
    // The last top-level node of that name.
    std::shared_ptr<GNSetEntry> setEntryByName(const QString &name) const;
    // The category of that kind (System, Smart or User Sets), found by its
    // identifier, whatever its name (scripting may rename it); the last of
    // several; null when there is none.
    std::shared_ptr<GNSetEntry> categoryOfType(int dataType) const;

    std::shared_ptr<GNSetEntry> selectedSetEntry() const { return mSelectedSetEntry.lock(); }
    // Selecting another set selects its first row and posts "ReloadTablesData".
    // That row is the program's own pick, not a choice of fonts.
    void setSelectedSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    const IndexSet &selectedEntryFonts() const { return mSelectedEntryFonts; }
    // Rows the user or a script selected (chosen), or rows the program
    // selected by itself while showing a set (not chosen).
    void setSelectedEntryFonts(const IndexSet &rows, bool chosen = true)
    {
        mSelectedEntryFonts = rows;
        mSelectedFontsChosen = chosen;
    }
    // Whether the selected rows are a choice of fonts: a set prints as a
    // whole unless fonts of it were chosen.
    bool selectedFontsChosen() const { return mSelectedFontsChosen && !mSelectedEntryFonts.empty(); }
    // The rows a print takes as the selected fonts: the chosen ones, none
    // when the list picked its row by itself.
    IndexSet printedEntryFonts() const { return selectedFontsChosen() ? mSelectedEntryFonts : IndexSet(); }

    // Appends each top-level node, with its children, to element.
    void writeToXML(QDomElement element) const;

private:
    GNSetsManager() = default;

    QList<std::shared_ptr<GNSetEntry>> mSets;
    std::weak_ptr<GNSetEntry> mSelectedSetEntry;
    IndexSet mSelectedEntryFonts;
    bool mSelectedFontsChosen = false;
    bool mIsInited = false;
    bool mIsDirty = true;
};
