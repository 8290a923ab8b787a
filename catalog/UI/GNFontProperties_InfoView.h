#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <memory>

class GNSetEntry;

// The information tab of the font properties window: fifteen facts about
// the font and the selected face as caption and value rows.
class GNFontProperties_InfoView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FirstRowY = 10;
    static constexpr int GroupGap = 12;

    struct Row
    {
        QString caption;
        QString value; // null: the caption alone
        bool startsGroup = false;
    };

    explicit GNFontProperties_InfoView(QWidget *parent = nullptr);

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index);

    // The rows as they are drawn: the font's four, then (when the face has a
    // font) the face's eleven, its metrics those of the face at 12 points.
    QList<Row> infoRows() const;
    // The height the rows need at the view's width.
    int heightForRows();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Draws (with a painter) or measures one row; answers its advance.
    int drawInfoItem(QPainter *painter, int y, const QRectF &bounds, const QString &caption, const QString &value);

    std::weak_ptr<GNSetEntry> mSetEntry;
    int mFaceIndex = 0;
};
