#pragma once

#include <QScrollArea>
#include <array>

class GNRulerView;
class QComboBox;

// The document window's scroll view: a zoom pop-up with eleven factors at
// the left end of the horizontal scroll bar, the page view as its widget
// (drawn factor times its page size), and the two rulers in its margins.
// The pop-up always shows the factor in force.
class GNZoomingScrollView : public QScrollArea
{
    Q_OBJECT
public:
    static constexpr int kFactorCount = 11;
    static const std::array<const char *, kFactorCount> kLabels;
    static const std::array<float, kFactorCount> kFactors;
    static constexpr int kDefaultFactorIndex = 4; // "100%"

    explicit GNZoomingScrollView(QWidget *parent = nullptr);

    QComboBox *factorPopUpButton() const { return mFactorPopUpButton; }
    // The magnification in force (1 until one is chosen).
    float factor() const { return mFactor > 0 ? mFactor : 1.0f; }
    // Chooses a magnification: the page view is drawn f times its size and
    // the pop-up shows the entry of f.
    void setFactor(float f);
    void handleZoomSelection(int index);

    GNRulerView *horizontalRuler() const { return mHorizontalRuler; }
    GNRulerView *verticalRuler() const { return mVerticalRuler; }
    bool rulersVisible() const { return mRulersVisible; }
    void setRulersVisible(bool visible);
    // Tells the rulers where the page lies now (after scrolling, zooming,
    // resizing).
    void updateRulerOrigins();

Q_SIGNALS:
    void factorChanged(float factor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layoutRulers();

    QComboBox *mFactorPopUpButton = nullptr;
    float mFactor = 0;
    GNRulerView *mHorizontalRuler = nullptr;
    GNRulerView *mVerticalRuler = nullptr;
    bool mRulersVisible = false;
};
