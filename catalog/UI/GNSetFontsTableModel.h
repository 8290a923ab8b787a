#pragma once

#include <QAbstractTableModel>
#include <memory>

class GNSetEntry;

// The fonts of one set as the set properties window lists them: status,
// classification, name and file path, one row per child of the set. The set
// is held weakly; without one the table shows a single empty row.
class GNSetFontsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { StatusColumn, ClassificationColumn, NameColumn, PathColumn, ColumnCount };
    // The identifiers of the columns, in column order.
    static const QStringList &columnIdentifiers();

    using QAbstractTableModel::QAbstractTableModel;

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    // Rereads everything (fonts may have changed under the set).
    void reloadData();
    // The child of the set at a row; null when there is none.
    std::shared_ptr<GNSetEntry> entryAtRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text of one cell; a null string when it has none.
    QString valueFor(int column, int row) const;

private:
    std::weak_ptr<GNSetEntry> mSetEntry;
};
