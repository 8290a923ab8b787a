#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <memory>

class GNSetEntry;
class GNDrawMultiLineUser;
class GNFont;

// Every face of the selected font, one row each: the face's name drawn in
// that face, and under it the preference's alphabet sample in the same
// face. It is the document view of a scroll area and follows "FontChanged";
// the application controller gives it the font list's size and colours.
// The font entry is held weakly: a font deleted while shown leaves the view
// blank.
class GNFontFacesView : public QWidget
{
    Q_OBJECT
public:
    explicit GNFontFacesView(QWidget *parent = nullptr);

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    int fontSize() const { return mFontSize; }
    void setFontSize(int size);
    const QColor &foregroundColor() const { return mForegroundColor; }
    void setForegroundColor(const QColor &color);
    const QColor &backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor &color);

    void calcSingleItemHeight();
    int singleItemHeight() const { return mSingleItemHeight; }

    // The sizes in effect: the preferences', or the view's own size when
    // "FontFaceDisplay_FontFaceUseFontListFaceSize" is on.
    int nameSize() const;
    int sampleSize() const;

    // One face's row as drawing places it.
    struct FaceRow
    {
        int y = 0;
        // The name line's height: the name size and a little, or what the
        // face's ascent and descent need at that size.
        int nameHeight = 0;
        int sampleHeight = 0;
        bool usable = false;
        int sampleTop() const { return y + nameHeight + 6; }
    };
    // Where each face's row starts, as drawing places them.
    QList<int> faceRowOrigins();
    QList<FaceRow> faceRows();
    // The distance between the sample's lines in a face.
    int sampleLeading(int face) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<GNFont> shownFont() const;
    QList<FaceRow> layoutFaces(const std::shared_ptr<GNFont> &font);
    int nameLineHeight(const std::shared_ptr<GNFont> &font, int face) const;
    void setUpSampleDrawer(GNDrawMultiLineUser &drawer, const std::shared_ptr<GNFont> &font, int face,
                           const QString &text) const;
    QString sampleText(const std::shared_ptr<GNFont> &font, int face) const;
    QSize visibleSize() const;
    void resizeToFaces(int width);

    std::weak_ptr<GNSetEntry> mSetEntry;
    int mSingleItemHeight = 0;
    int mFontSize = 0;
    QColor mForegroundColor = Qt::black;
    QColor mBackgroundColor = Qt::white;
};
