/*
 * Presents the children of one set as a flat table of texts. The view asks data(), which passes
 * row and column to valueFor(); that finds the child through entryAtRow(), takes its font and
 * picks the text for the column. Nothing is cached, so a change in the set needs reloadData() to
 * make the views ask again. Both that and a new set reset the model, which clears a view's
 * selection.
 */
#include "catalog/UI/GNSetFontsTableModel.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"

const QStringList &GNSetFontsTableModel::columnIdentifiers()
{
    // The order must match the Column enum, since a column number is the position in this list.
    static const QStringList identifiers = {QStringLiteral("setsTable_Status"), QStringLiteral("setsTable_Classification"),
                                            QStringLiteral("setsTable_Name"), QStringLiteral("setsTable_Path")};
    return identifiers;
}

void GNSetFontsTableModel::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    beginResetModel();
    mSetEntry = entry;
    endResetModel();
}

void GNSetFontsTableModel::reloadData()
{
    beginResetModel();
    endResetModel();
}

std::shared_ptr<GNSetEntry> GNSetFontsTableModel::entryAtRow(int row) const
{
    const auto set = setEntry();
    return set ? set->setEntryAtIndex(row) : nullptr;
}

int GNSetFontsTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    if (parent.isValid())
        return 0;
    const auto set = setEntry();
    // The single row without a set has no entry behind it: entryAtRow(0) returns null, valueFor()
    // a null string and data() an invalid variant.
    return set ? set->numberOfSetEntries() : 1;
}

int GNSetFontsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString GNSetFontsTableModel::valueFor(int column, int row) const
{
    const auto child = entryAtRow(row);
    const auto data = child ? std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData()) : nullptr;
    const std::shared_ptr<GNFont> font = data ? data->font() : nullptr;
    if (!font)
        return QString();
    switch (column) {
    case StatusColumn:
        // Only face 0 is asked, so a font with several faces is judged by its first.
        return font->faceStatus(0) == 0 ? QStringLiteral("ok") : font->faceStatusDescription(0);
    case ClassificationColumn: {
        // The lookup is one above the font's own value: 0 asks for classification 1. A null result
        // leaves the cell blank.
        const auto classification = GNPreferences::sharedInstance()->classification(font->classification() + 1);
        return classification ? classification->name() : QString();
    }
    case NameColumn:
        return font->name();
    case PathColumn:
        return font->fontFile() && font->fontFile()->fileRef() ? font->fontFile()->fileRef()->fullFilePath() : QString();
    default:
        return QString();
    }
}

QVariant GNSetFontsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QString value = valueFor(index.column(), index.row());
    // Tests for null, not for empty: a font whose name is an empty string still yields a string
    // value.
    return value.isNull() ? QVariant() : QVariant(value);
}

QVariant GNSetFontsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case StatusColumn:
        return tr("Status");
    case ClassificationColumn:
        return tr("Classification");
    case NameColumn:
        return tr("Name");
    case PathColumn:
        return tr("File");
    default:
        return {};
    }
}
