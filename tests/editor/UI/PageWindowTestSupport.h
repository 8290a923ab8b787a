#pragma once

// An untitled document's window with fields on its page: a zoom chosen in
// the window's pop-up as a user chooses it, the page as its view paints it,
// and where two pictures of the page differ.

#include "../Application/EditorAppTestSupport.h"
#include "LayoutPrintSupport.h"
#include "PageViewTestSupport.h"

#include "editor/UI/GNZoomingScrollView.h"
#include "platform/Foundation/UndoManager.h"

#include <QComboBox>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace PageWindowTestSupport {

// Where two pictures of the page differ: how many pixels (-1 for pictures
// of other sizes), the first, and by how much at most.
struct Difference
{
    int pixels = 0;
    QPoint first{-1, -1};
    int largest = 0;
};

inline Difference compare(const QImage &a, const QImage &b)
{
    Difference difference;
    if (a.size() != b.size()) {
        difference.pixels = -1;
        return difference;
    }
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] == r[x])
                continue;
            difference.largest = std::max({difference.largest, std::abs(qRed(l[x]) - qRed(r[x])),
                                           std::abs(qGreen(l[x]) - qGreen(r[x])), std::abs(qBlue(l[x]) - qBlue(r[x])),
                                           std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
            if (difference.pixels++ == 0)
                difference.first = QPoint(x, y);
        }
    }
    return difference;
}

inline std::string describe(const Difference &d)
{
    return d.pixels < 0 ? std::string("sizes differ")
                        : std::to_string(d.pixels) + " pixels differ, the first at " + std::to_string(d.first.x())
                              + "," + std::to_string(d.first.y()) + ", by up to " + std::to_string(d.largest);
}

} // namespace PageWindowTestSupport

class PageWindowFixture : public ::testing::Test
{
protected:
    // Opens and shows the window; with a size when given.
    void openWindow(QSize size = {})
    {
        GNSelectedLayoutFieldManager::defaultManager().reset();
        mWindow = mApp.openUntitledDocument();
        ASSERT_TRUE(mWindow);
        if (size.isValid())
            mWindow->resize(size);
        mWindow->show();
        mDocument = mWindow->document();
        mPage = mWindow->layoutFieldView();
    }
    // New fields of those kinds at those bounds, each set up by setUp when
    // given and put in front of the fields before it, as a paste puts them,
    // without undo; nothing is selected after.
    void addFields(const QList<std::pair<QString, QRectF>> &kindsAndBounds,
                   const std::function<void(GNPrinterLayoutField &)> &setUp = {})
    {
        const auto made = LayoutPrintSupport::makeFields(kindsAndBounds);
        ASSERT_EQ(made.size(), kindsAndBounds.size());
        auto layer = mDocument->currentLayoutLayer();
        mDocument->undoManager()->disableUndoRegistration();
        for (const auto &field : made) {
            if (setUp)
                setUp(*field);
            layer->insertLayoutField(field, 0);
            mFields.append(field);
        }
        mDocument->undoManager()->enableUndoRegistration();
        layer->clearSelection();
    }
    void TearDown() override { EditorTestSupport::quitWithoutQuestions(mApp); }

    // A factor chosen in the window's pop-up, as a user chooses it.
    void chooseZoom(int index)
    {
        QComboBox *popup = mWindow->scrollView()->factorPopUpButton();
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }
    // The page as the view paints it, with its pictures.
    QImage painted() const { return mPage->grab().toImage(); }

    GNPrintPagewrightAppController mApp;
    GNPrintPagewrightWindowController *mWindow = nullptr;
    std::shared_ptr<GNPrintPagewrightDocument> mDocument;
    GNPrinterLayoutFieldView *mPage = nullptr;
    QList<std::shared_ptr<GNPrinterLayoutField>> mFields;
};
