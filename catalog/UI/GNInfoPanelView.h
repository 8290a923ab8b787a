#pragma once

#include <QList>
#include <QPair>
#include <QWidget>
#include <memory>

class GNDrawMultiLineSystem;
class GNSetEntry;

// What the set details and font information panels share: the entry they
// describe (held weakly, so a deleted set or font blanks the panel) and
// their rows of a grey right-aligned caption and a bold text that wraps.
class GNInfoPanelView : public QWidget
{
    Q_OBJECT
public:
    using Rows = QList<QPair<QString, QString>>;

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    // A different entry is shown; the same one changes nothing.
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    // The caption and text of each row the panel shows now.
    virtual Rows rows() const = 0;

    // Draws one row at y (from the top of bounds) and answers the height it
    // took. An empty text draws only the caption when skipEmpty.
    static int drawInfoItem(QPainter *painter, int y, const QRect &bounds, const QString &caption, const QString &info,
                            bool skipEmpty);
    // The grey right-aligned caption of a row, drawn in rect.
    static void drawInfoCaption(QPainter *painter, const QString &caption, const QRectF &rect);
    // Gives drawer the bold left-aligned look of a row's text, and the text.
    static void setUpInfoText(GNDrawMultiLineSystem &drawer, const QString &text);

protected:
    explicit GNInfoPanelView(QWidget *parent);
    // Draws the rows from y offset 10.
    void drawRows(QPainter *painter, bool skipEmpty);

private:
    std::weak_ptr<GNSetEntry> mSetEntry;
};
