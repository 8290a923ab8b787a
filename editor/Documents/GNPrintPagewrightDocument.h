#pragma once

#include "layout/Layers/GNPrintPagewrightDocumentServices.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "platform/Foundation/UndoManager.h"
#include "platform/Printing/PrintSettingsRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class GNLayoutPictureQueue;
class GNPrinterLayoutField;
class GNPrinterLayoutLayoutLayer;
class QPainter;
class QPrinter;

// The editor's layout document: one page of a chosen size with four margins,
// the ordered layers that hold the fields, the current layer that editing
// works on, the print settings, the undo manager, and the page view that
// shows it.
//
// There is always a current layer: a new document has "Layer 1", a file
// without layers gets one, the last layer cannot be removed, and removing a
// layer at or before the current one keeps the index on an existing layer.
//
// The file ("gnly") is a property list with a dictionary at the top: the
// header keys (numbers as text), "LayoutLayersList" and "PrintInfo" (the
// print settings record as data). It is written as old-style text and read
// in any property-list form; see readFromData() for what a damaged file
// does.
//
// Held in a std::shared_ptr (layers and fields keep it weakly); make() is the
// only way to get one.
class GNPrintPagewrightDocument : public QObject,
                                  public GNPrintPagewrightDocumentServices,
                                  public std::enable_shared_from_this<GNPrintPagewrightDocument>
{
    Q_OBJECT
public:
    using FieldPtr = std::shared_ptr<GNPrinterLayoutField>;
    using FieldList = QList<FieldPtr>;
    using LayerPtr = std::shared_ptr<GNPrinterLayoutLayoutLayer>;
    using LayerList = QList<LayerPtr>;

    static inline const QString kDocumentTypeName = QStringLiteral("Glyphnest Layout Document");
    static inline const QString kFileExtension = QStringLiteral("gnly");
    // The clipboard type of copied fields: the same dictionary as the file.
    static inline const QString kPasteboardMimeType = QStringLiteral("application/x-glyphnest-layout-document");
    static inline const QString kLayersChangedNotification = QStringLiteral("GNPrintLayoutLayersChanged");
    static inline const QString kErrorDomain = QStringLiteral("GlyphnestPagewrightErrorDomain");
    static constexpr int kUnreadableDataError = 1;
    static constexpr int kEmptyTIFFError = 2;

    // Header keys.
    static inline const QString kVersionKey = QStringLiteral("DrawDocumentVersion");
    static inline const QString kWidthKey = QStringLiteral("DrawDocumentWidth");
    static inline const QString kHeightKey = QStringLiteral("DrawDocumentHeight");
    static inline const QString kTopMarginKey = QStringLiteral("DrawDocumentTopMargin");
    static inline const QString kBottomMarginKey = QStringLiteral("DrawDocumentBottomMargin");
    static inline const QString kLeftMarginKey = QStringLiteral("DrawDocumentLeftMargin");
    static inline const QString kRightMarginKey = QStringLiteral("DrawDocumentRightMargin");
    static inline const QString kLayersKey = QStringLiteral("LayoutLayersList");
    static inline const QString kPrintInfoKey = QStringLiteral("PrintInfo");
    // A page side read from a file outside (0, kMaxPageSide] counts as absent.
    static constexpr double kMaxPageSide = PrintSettingsRecord::kMaxPaperSide;

    // A new document: 612 × 792, the margins of the layout preferences, one
    // layer "Layer 1"; it becomes the selected-field manager's document.
    static std::shared_ptr<GNPrintPagewrightDocument> make();
    ~GNPrintPagewrightDocument() override;

    // ---- What the layout model asks ----
    QSizeF documentSize() const override { return mLayoutSize; }
    LayerPtr currentLayoutLayer() const override;
    UndoManager *undoManager() override { return &mUndoManager; }
    GNPrinterLayoutFieldViewServices *layoutView() override { return mLayoutView; }
    void setLayoutView(GNPrinterLayoutFieldViewServices *view) { mLayoutView = view; }

    // ---- Page ----
    // Stores the size and gives the print settings that paper.
    void setDocumentSize(QSizeF size);
    int topMargin() const { return mTopMargin; }
    int bottomMargin() const { return mBottomMargin; }
    int leftMargin() const { return mLeftMargin; }
    int rightMargin() const { return mRightMargin; }
    void setTopMargin(int value) { mTopMargin = value; }
    void setBottomMargin(int value) { mBottomMargin = value; }
    void setLeftMargin(int value) { mLeftMargin = value; }
    void setRightMargin(int value) { mRightMargin = value; }
    const PrintSettingsRecord &printSettings() const { return mPrintSettings; }
    void setPrintSettings(const PrintSettingsRecord &settings);

    // ---- Layers ----
    const LayerList &layoutLayers() const { return mLayoutLayers; }
    int numberLayers() const { return int(mLayoutLayers.size()); }
    int currentLayer() const { return mCurrentLayer; }
    // Ignored outside 0 ..< numberLayers().
    void setCurrentLayer(int index);
    // Undoable (no action name); post "GNPrintLayoutLayersChanged".
    void addLayoutLayer(const LayerPtr &layer);
    void insertLayoutLayer(const LayerPtr &layer, int index);
    // False for an index out of range and for the last layer.
    bool removeLayoutLayerAtIndex(int index);
    // Replaces every layer with these, in their order; an empty list leaves
    // one new layer.
    void setLayoutLayers(const LayerList &layers);
    // A new layer named "Layer n" (n the count plus one) for this document.
    LayerPtr makeNewLayer() const;
    void removeLayoutField(const FieldPtr &field);

    static QRectF drawingBoundsForLayoutFields(const FieldList &fields);

    // ---- File ----
    QVariantMap drawDocumentDictionaryForLayers(bool selectedOnly) const;
    // The file bytes (old-style text, ASCII).
    QByteArray drawDocumentData(bool selectedOnly) const;
    // The top-level dictionary of file bytes; nothing, with the message in
    // *errorString, for bytes that are no property list or no dictionary.
    static std::optional<QVariantMap> drawDocumentDictionaryFromData(QByteArrayView data, QString *errorString);
    void addDocumentHeader(QVariantMap &dict) const;
    void addDocumentLayers(QVariantMap &dict, bool selectedOnly) const;
    void readDocumentHeader(const QVariantMap &dict);
    // Every field of every layer of the dictionary, in order, for this
    // document; *skipped counts the entries that made no field.
    FieldList layoutFieldsFromDrawDocumentDictionary(const QVariantMap &dict, int *skipped = nullptr) const;

    // What a read left out.
    struct ReadReport
    {
        int skippedLayers = 0;
        int skippedFields = 0;
        bool printSettingsRefused = false;
        // Why the first skipped field was left out, when a limit did it.
        QString fieldProblem;
    };
    // Replaces the page, layers and print settings with those of the bytes.
    // Bytes that do not read leave the document as it was and answer false
    // with the reason; a layer or field that cannot be read is skipped and
    // counted. Afterwards nothing is left to undo and the first layer is
    // current.
    bool readFromData(QByteArrayView data, QString *errorString, ReadReport *report = nullptr);

    QString filePath() const { return mFilePath; }
    void setFilePath(const QString &path);
    // The file's name without its folder, or the untitled name ("Untitled",
    // "Untitled 2", … as the program numbers its new documents).
    QString displayName() const;
    void setUntitledName(const QString &name) { mUntitledName = name; }
    // Whether the pictures read next (readFromData, readFromFile) may be
    // read once the window is up: a field whose picture needs a PDF
    // checked by a helper or a file read (on a worker thread), and each
    // field after it, shows its frame with
    // "Reading NAME…" till its picture is read from the event loop, in the
    // layout's order, with the results it would have had at once; then
    // picturesRead() is signalled. Off unless set (the editor's open sets
    // it).
    void setReadsPicturesLater(bool later) { mReadsPicturesLater = later; }
    // Runs reading (fields pasted or dropped, pictures allowed from outside
    // the folder) with the pictures it reads left to be read so too, after
    // those still to be read, when pictures are read later; at once
    // otherwise. A field taken out of the layout meanwhile (its paste
    // undone) is not read, a helper checking its picture ended at once; one
    // put back (redone) is read again.
    void readPicturesLaterWhile(const std::function<void()> &reading);
    // Forgets the reading of owner's picture left to the pictures read
    // later (a field's picture chosen anew, or its choice undone): a helper
    // checking it is ended at once, the pictures after it read on.
    void stopReadingPictureOf(const void *owner);
    // How many image fields still wait for their pictures to be read (a
    // print or an export waits for them with the event loop turning, till
    // picturesRead()).
    int picturesLeftToRead() const;
    // Drops the pictures left to read (the window closes): a helper
    // checking one is ended at once. They stay unread, the layout's bytes
    // kept.
    void stopReadingPictures();
    // Refuses anything but a regular file within the layout file limit, and
    // first removes what an interrupted save left beside the file.
    bool readFromFile(const QString &path, QString *errorString, ReadReport *report = nullptr);
    // Writes through an atomic replace: a failure leaves the old file whole.
    // On success the path becomes the document's and it is no longer
    // modified.
    bool writeToFile(const QString &path, QString *errorString);
    // Changed since the last save: by a step still to undo or a redo taken
    // back, or by a change that leaves no undo step (which no undo clears).
    bool isModified() const { return mChangedWithoutUndo || mCleanUndoCount != mUndoManager.undoCount(); }
    void noteChangeWithoutUndo() override;
    // The state now is the saved one.
    void markSaved();

    // ---- Pictures and printing ----
    // PDF and TIFF of the fields: the union of their drawing bounds, the
    // first field in front. The TIFF of fields with an empty union is
    // nothing (the message in *errorString).
    QByteArray PDFRepresentationForLayoutFields(const FieldList &fields) const;
    std::optional<QByteArray> TIFFRepresentationForLayoutFields(const FieldList &fields, QString *errorString) const;
    QImage imageForLayoutFields(const FieldList &fields) const;
    // Pictures of the current layer's fields, written atomically. The
    // pictures left out (their frames drawn empty) are named in
    // missingPictures as picturesLeftOut() names them. Both this and
    // printCurrentLayer() turn the event loop as the long work's pace says
    // (LongWork), and a PDF's end (its faces embedded) runs on a thread of
    // its own, the whole file then put in place, while the event loop
    // turns (PdfFileOutput); one the pace stops writes and prints nothing,
    // false. So does one an exception stops while the fields are drawn,
    // its name and reason in *errorString, the file at its place left as
    // it was.
    // Neither waits for the pictures still being read (their frames say
    // so): the window's commands wait for them first.
    bool exportCurrentLayer(const QString &path, const QString &format, QString *errorString,
                            QStringList *missingPictures = nullptr) const;
    // Prints the current layer on one page of the document's size; false,
    // with the reason, when the printer could not be started or a PDF file
    // could not be written whole. The pictures that could not be printed
    // (their frames printed empty) are named in missingPictures, each with
    // why.
    bool printCurrentLayer(QPrinter &printer, QString *errorString = nullptr,
                           QStringList *missingPictures = nullptr) const;
    // The image fields among fields, drawn within area, whose picture is
    // missing: "name: why" each, once.
    static QStringList picturesLeftOut(const FieldList &fields, const QRectF &area);
    FieldList currentLayerFields() const;
    // The image fields, of every layer, whose picture file lies outside the
    // layout's folder and was never chosen by the user: shown as missing
    // until the user allows them.
    FieldList picturesOutsideFolder() const;
    // The files they name, with links followed, each once, in field order:
    // what allowing them lets in.
    QStringList pictureFilesOutsideFolder() const;
    // The user allows the files named (those of pictureFilesOutsideFolder()
    // the user was shown): they are recorded, all with one write, and the
    // pictures of those files read. A picture outside of another file stays
    // unread. No edit of the layout (nothing to undo, nothing to save).
    // A PDF picture's check is left to the pictures read later, when they
    // are (readPicturesLaterWhile).
    void showPicturesOutsideFolder(const QStringList &files);

Q_SIGNALS:
    void pageSizeChanged();
    void modifiedChanged(bool modified);
    void undoStateChanged();
    void filePathChanged();
    // The pictures left to read once the window was up are all read.
    void picturesRead();

private:
    GNPrintPagewrightDocument();
    void init();
    // Draws the fields' area on one page of the printer (set up for it),
    // scaled from points to its resolution, and finishes the document as
    // a print's is (PdfFileOutput): false with the reason (stopped is the
    // text of a stop, failed begins that of a failure) when nothing was
    // printed. Past the page's work, it prints nothing unless
    // overBudgetPrints.
    bool printFields(QPrinter &printer, const FieldList &fields, const QRectF &area, bool overBudgetPrints,
                     const QString &failed, QString *errorString) const;
    void insertLayerWithoutUndo(const LayerPtr &layer, int index);
    void postLayersChanged();
    void undoStacksChanged();
    void announceUndoState();
    void startReadingPictures(const std::shared_ptr<GNLayoutPictureQueue> &pictures);
    // The pictures left to read are those of the fields in the layers.
    void followPicturesBeingRead();

    LayerList mLayoutLayers;
    int mCurrentLayer = 0;
    QSizeF mLayoutSize{612, 792};
    int mTopMargin = 36;
    int mBottomMargin = 36;
    int mLeftMargin = 36;
    int mRightMargin = 36;
    GNPrinterLayoutFieldViewServices *mLayoutView = nullptr;
    PrintSettingsRecord mPrintSettings;
    UndoManager mUndoManager;
    QString mFilePath;
    // The folder the layout was read from, opened once as it was read: the
    // pictures of fields pasted into it later are read beneath it too.
    // None once the layout is saved elsewhere.
    std::shared_ptr<GNLayoutPictureReader::LayoutFolder> mLayoutFolder;
    QString mUntitledName = QStringLiteral("Untitled");
    int mCleanUndoCount = 0;
    bool mSeenUndoOrRedo = false;
    int mLastRedoCount = 0;
    bool mWasModified = false;
    bool mChangedWithoutUndo = false;
    bool mReadsPicturesLater = false;
    std::shared_ptr<GNLayoutPictureQueue> mPictureQueue;
};
