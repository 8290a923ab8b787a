#pragma once

#include "editor/UI/GNLayoutFieldPictureCache.h"
#include "layout/Layers/GNPrinterLayoutFieldViewServices.h"
#include "layout/Pictures/GNLayoutPictureReader.h"

#include <QByteArray>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>

class GNLayoutGesture;
class GNPrintPagewrightDocument;
class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;
class GNRulerView;
class GNZoomingScrollView;
class QMimeData;
class QTimer;
struct GNLayoutMouseEvent;

// The page of a layout document on screen: the white page with its margins,
// the optional grid, every layer (fields, guides, knobs, the rubber band)
// and the page outline, drawn zoom times the page size. A press on the page
// becomes a gesture of the layout model (a guide drag, a selection, a move,
// a knob resize, or the creation of a field with the palette's tool) that
// the view feeds with the drags and the release in page units; a press in a
// ruler makes a guide. The edit commands (GNPrinterLayoutFieldView+EditCommands.cpp)
// work on the current layer of the selected-field manager's document, new
// fields go into the current layer of the view's own document.
class GNPrinterLayoutFieldView : public QWidget, public GNPrinterLayoutFieldViewServices
{
    Q_OBJECT
public:
    static constexpr qreal kDefaultPasteCascadeDelta = 10.0;

    explicit GNPrinterLayoutFieldView(QWidget *parent = nullptr);
    ~GNPrinterLayoutFieldView() override;

    void setDocument(const std::shared_ptr<GNPrintPagewrightDocument> &document);
    std::shared_ptr<GNPrintPagewrightDocument> drawDocument() const { return mDocument.lock(); }
    // The document the commands work on: the selected-field manager's.
    std::shared_ptr<GNPrintPagewrightDocument> editedDocument() const;
    std::shared_ptr<GNPrinterLayoutLayoutLayer> editedLayer() const;

    // The tool that a press on the page uses: a field class name, or empty
    // for the selection arrow. The window sets it from the palette.
    using ToolProvider = std::function<QString()>;
    void setToolProvider(ToolProvider provider) { mToolProvider = std::move(provider); }

    // ---- Zoom and rulers ----
    qreal zoom() const { return mZoom; }
    // Resizes the view to the page size times the factor.
    void setZoom(qreal factor);
    // Sizes the view to the document's page.
    void updatePageSize();
    QPointF pagePointFromWidget(QPointF point) const { return point / mZoom; }
    GNZoomingScrollView *scrollView() const;
    void showOrHideRulers();
    // A press, drag or release in one of the rulers.
    void rulerMouseEvent(GNRulerView *ruler, QMouseEvent *event);

    // ---- What the layout model asks ----
    void setNeedsDisplayInRect(const QRectF &rect) override;
    void setNeedsDisplay() override { update(); }
    void updateRulers() override;
    void beginEchoingMoveToRulers(const QRectF &rect) override;
    void continueEchoingMoveToRulers(const QRectF &rect) override;
    void stopEchoingMoveToRulers() override;
    bool rulersVisible() const override;
    bool snapsToGrid() const override { return mSnapsToGrid; }
    bool guidesVisible() const override { return mGuidesVisible; }
    bool guidesInFront() const override { return mGuidesInFront; }
    void deselectAll() override;
    // Draws the field from its picture at the zoom (GNLayoutFieldPictureCache).
    bool drawLayoutField(QPainter &painter, GNPrinterLayoutField &field, bool isSelected) override;
    // A paint that leaves fields as placeholders, or drawn part of the way,
    // has the view paint them again, soon, each paint with the same work,
    // until a paint leaves none: the page is finished however costly, and
    // no one paint holds the window up for long (the fields drawn before
    // come from their pictures, a field drawn part of the way goes on where
    // it stopped). The work left to the paint under way.
    qint64 paintWork() const override;
    void layoutFieldLeftUndrawn(const QRectF &area) override;
    // Whether the last paint left fields as placeholders (another paint of
    // them is then on its way).
    bool leftFieldsUndrawn() const { return !mUndrawnArea.isNull(); }

    // The fields' pictures; with keeping off every paint draws each field
    // directly, as a check of the pictures can compare.
    const GNLayoutFieldPictureCache &fieldPictures() const { return mFieldPictures; }
    bool keepsFieldPictures() const { return mKeepsFieldPictures; }
    void setKeepsFieldPictures(bool flag);

    // ---- Flags ----
    void setSnapsToGrid(bool flag) { mSnapsToGrid = flag; }
    bool showsGrid() const { return mShowsGrid; }
    void setShowsGrid(bool flag);
    void setGuidesVisible(bool flag);
    void setGuidesInFront(bool flag);
    void showOrHideGuides() { setGuidesVisible(!mGuidesVisible); }
    void selectAll();
    QRectF verticalRulerLineRect() const { return mVerticalRulerLineRect; }
    QRectF horizontalRulerLineRect() const { return mHorizontalRulerLineRect; }

    // ---- Edit commands (GNPrinterLayoutFieldView+EditCommands.cpp) ----
    enum class Command {
        Delete, Cut, Copy, Paste, SelectAll,
        BringToFront, BringForward, SendToBack, SendBackward,
        AlignLeftEdges, AlignTopEdges, AlignRightEdges, AlignBottomEdges,
        AlignHorizontalCenters, AlignVerticalCenters,
        MakeSameWidth, MakeSameHeight, MakeNaturalSize, GridSelection,
    };
    // Whether the command can run with the selection as it is.
    bool validateCommand(Command command) const;
    void runCommand(Command command);

    void deleteSelection();
    void cut();
    // Puts the selection on the clipboard: our own type with the document
    // dictionary, plus a PDF and a PNG picture of it. The window never
    // waits for a PDF picture meanwhile: the pictures draw one as the page
    // view does (GNLayoutPictureReader::PdfPicturesAsOnScreen), and one
    // still being drawn stands as the frame saying so until its pixels
    // come; the pictures are then made again and take the clipboard's
    // place, while it still holds this copy and the fields are still as
    // copied.
    void copy();
    // Paste is offered (validateCommand()) for fields, for one file whose
    // name is a picture's (judged by the name alone: nothing is read to
    // offer it), and for picture data of a kind read; what it then cannot
    // place (a file that holds no picture, data damaged or too large,
    // fields of no kind placed) it says why in an alert.
    void paste();
    // Pastes from the given data instead of the clipboard (drops, tests).
    bool pasteFromMimeData(const QMimeData *data);
    void bringToFront();
    void bringForward();
    void sendToBack();
    void sendBackward();
    void alignLeftEdges();
    void alignTopEdges();
    void alignRightEdges();
    void alignBottomEdges();
    void alignHorizontalCenters();
    void alignVerticalCenters();
    void makeSameWidth();
    void makeSameHeight();
    void makeNaturalSize();
    void gridSelectedLayoutFields();
    void moveSelectedLayoutFieldsByPoint(QPointF delta);
    int pasteCascadeNumber() const { return mPasteCascadeNumber; }

    // ---- Drops ----
    // A colour dropped at the page point fills the field there.
    bool dropColorAtPoint(const QColor &color, QPointF point);
    // What a drop of the data at the page point does, as the view's own
    // drop handler runs it: a colour fills the field under the point,
    // fields land where they were, one picture file or picture data makes
    // an image field whose top-left corner is the point.
    bool dropMimeDataAtPoint(const QMimeData *data, QPointF point);

    // ---- Pictures ----
    // Where a pasted picture's top-left corner lands.
    static constexpr qreal kPastedPictureOrigin = 50.0;
    // An image field for the picture in a file or in the data (a file whose
    // name is not a picture's, or data that is no picture, makes nothing),
    // in front of the current layer of the view's document and selected.
    // The picture is embedded; one too large for the page is scaled down to
    // fit it. Named undo step when actionKey is given. A file that holds no
    // picture is told in an alert; data that holds none readable only with
    // tellsRefusal (a paste: a drop of it does nothing). A PDF picture is
    // checked in the background when the document reads its pictures later
    // (GNPrintPagewrightDocument::readPicturesLaterWhile), the window
    // answering meanwhile, and placed once read (true then).
    bool makeNewImageFromContentsOfFile(const QString &path, QPointF topLeft, const char *actionKey = nullptr);
    bool makeNewImageFromMimeData(const QMimeData *data, QPointF topLeft, const char *actionKey = nullptr,
                                  bool tellsRefusal = false);
    // The one local file a drag or the clipboard names; empty when it
    // names none or several.
    static QString singleLocalFile(const QMimeData *data);
    // That file when its name is a picture file's; empty otherwise.
    static QString pastedPictureFile(const QMimeData *data);
    // Whether the data holds a picture in a format the image field reads.
    static bool hasPictureData(const QMimeData *data);

Q_SIGNALS:
    // Posted around the creation of a field with a tool.
    void fieldCreationStarted();
    void fieldCreationEnded();
    // The clipboard's pictures of a copy, made again once its PDF pictures
    // came, leave out the pictures named ("name: why" each), which the
    // pictures made at the copy did not.
    void picturesLeftOutOfCopy(const QStringList &pictures);

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintPage(QPaintEvent *event);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void drawGrid(QPainter &painter, const QRectF &dirty, const GNPrintPagewrightDocument &document) const;
    void drawMargins(QPainter &painter, const GNPrintPagewrightDocument &document) const;
    void drawBorder(QPainter &painter, QSizeF page) const;
    void pressOnPage(const GNLayoutMouseEvent &event, int clickCount);
    void feedGesture(const GNLayoutMouseEvent &event);
    void updateRulerMouseTracking(QPointF pagePoint);
    // The ruler echo: lines moved from one rectangle (in ruler pixels) to
    // another.
    void moveEchoLines(const QRectF &from, const QRectF &to);
    QRectF rulerRectForPageRect(const QRectF &rect) const;
    QRectF widgetRectForPageRect(const QRectF &rect) const;
    // Runs change inside one undo group of the edited document, then names
    // the step with the "UndoStrings" key.
    void undoableCommand(const char *actionKey, const std::function<void()> &change);
    void alignSelection(int which);
    void moveSelectionInStack(bool forward);
    void hideKnobsMomentarily();
    bool acceptsDrag(const QMimeData *data, QPointF pagePoint) const;
    // Fields of the data; tellsRefusal: data of no field placed is told
    // (a paste; a drop of it does nothing).
    bool pasteLayoutFields(const QMimeData *data, bool tellsRefusal);
    // A copy whose PDF pictures were still being drawn when it was made.
    struct PendingCopy;
    // The clipboard's contents for the copy: the fields, and their pictures
    // as far as they can be drawn now; pending learns how many PDF pictures
    // are still to come, and is told as each comes.
    QMimeData *mimeDataForCopy(const std::shared_ptr<PendingCopy> &pending);
    // Makes the copy's pictures again once all its PDF pictures came.
    void finishCopy(const std::shared_ptr<PendingCopy> &pending);
    bool insertNewImage(const GNLayoutPictureReader::Picture &picture, QPointF topLeft, const char *actionKey);
    // Places a picture read from a file or from other programs' data: one
    // refused gives way to fallback, the picture the data also held
    // decoded, if any (none for a file); failing that its refusal is told
    // the user with tellsRefusal (a file, data pasted).
    bool placeReadPicture(const GNLayoutPictureReader::Picture &picture, QPointF topLeft, const char *actionKey,
                          bool tellsRefusal, const QImage &fallback);
    bool insertDecodedImage(const QImage &image, QPointF topLeft, const char *actionKey);
    // Runs reading with the pictures it reads left to the document's read
    // later (GNPrintPagewrightDocument::readPicturesLaterWhile).
    void readPicturesLaterWhile(const std::function<void()> &reading);
    // The picture of data, whose PDF check the pictures read later asked
    // for, placed as placeReadPicture() does once read.
    void placePictureWhenRead(const QByteArray &data, QPointF topLeft, const char *actionKey, bool tellsRefusal,
                              const QImage &fallback);

    std::weak_ptr<GNPrintPagewrightDocument> mDocument;
    ToolProvider mToolProvider;
    std::unique_ptr<GNLayoutGesture> mGesture;
    GNLayoutFieldPictureCache mFieldPictures;
    bool mKeepsFieldPictures = true;
    // What the paint under way left undrawn, and the work counted when it
    // began.
    QRectF mUndrawnArea;
    qint64 mPaintWorkStart = 0;
    QTimer *mUnhideKnobsTimer = nullptr;
    qreal mZoom = 1.0;
    bool mInitedRulers = false;
    bool mSnapsToGrid = false;
    bool mShowsGrid = false;
    bool mGuidesVisible = true;
    bool mGuidesInFront = false;
    QRectF mVerticalRulerLineRect;
    QRectF mHorizontalRulerLineRect;
    qreal mTrackingX = -1.0;
    qreal mTrackingY = -1.0;
    QByteArray mPasteboardContents;
    // The last copy, while its PDF pictures are still to come.
    std::shared_ptr<PendingCopy> mPendingCopy;
    int mPasteCascadeNumber = 0;
    QPointF mPasteCascadeDelta{kDefaultPasteCascadeDelta, kDefaultPasteCascadeDelta};
};
