#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <memory>

class GNFont;
class GNSetEntry;

// The waterfall tab of the font properties window: an alphabet block, then
// one line of a sample sentence at each of 21 sizes from 6 to 120 points,
// each labelled with its size, all in the face the window selects.
class GNFontProperties_WaterfallView : public QWidget
{
    Q_OBJECT
public:
    static const QList<int> &sizes();
    static QString alphabetText();
    static QString sampleText();
    // Where the sample lines start below an alphabet block of the least
    // height; a block whose face needs more room moves them down as much.
    static constexpr int FirstLineY = 120;
    static constexpr int AlphabetHeight = 80;

    explicit GNFontProperties_WaterfallView(QWidget *parent = nullptr);

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    int faceIndex() const { return mFaceIndex; }
    void setFaceIndex(int index);
    QColor foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    // The top of each sample line, in order of sizes(); empty without a font.
    // With bottom, also where the last line ends.
    QList<int> lineTops(int *bottom = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The alphabet block's height in the face shown: its three lines whole,
    // at least AlphabetHeight.
    int alphabetHeight(GNFont &font) const;
    // Resizes the view to hold its last line.
    void fitHeight();
    // Draws (with a painter) or only measures one line; answers its advance.
    int drawSingleLineItem(QPainter *painter, int label, int sampleSize, int y, GNFont &font);
    void drawAlphabet(QPainter *painter, const QRectF &rect, const std::shared_ptr<GNFont> &font);

    std::weak_ptr<GNSetEntry> mSetEntry;
    int mFaceIndex = 0;
    QColor mForegroundColor = Qt::black;
    QColor mBackgroundColor = Qt::white;
};
