// The layout document's file: writing the dictionary as old-style text,
// reading it back in any property-list form.

#include "editor/Documents/GNPrintPagewrightDocument.h"

#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Fields/LayoutPropertyListValues.h"
#include "layout/Layers/GNLayoutLimits.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Pictures/GNLayoutPictureReader.h"
#include "platform/Coding/PropertyList.h"
#include "platform/Coding/StringTable.h"
#include "platform/Files/AtomicFileWriter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <cmath>

namespace {

using namespace LayoutPropertyListValues;

std::optional<double> pageSide(const QVariantMap &dict, const QString &key)
{
    const auto value = readReal(dict, key.toLatin1().constData());
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > GNPrintPagewrightDocument::kMaxPageSide)
        return std::nullopt;
    return double(*value);
}

QString unreadableMessage()
{
    return StringTable::errorString(QStringLiteral("Pagewright document data could not be read for an unknown reason."));
}

} // namespace

void GNPrintPagewrightDocument::addDocumentHeader(QVariantMap &dict) const
{
    dict.insert(kVersionKey, QString::asprintf("%d", 1));
    dict.insert(kWidthKey, QString::asprintf("%f", mLayoutSize.width()));
    dict.insert(kHeightKey, QString::asprintf("%f", mLayoutSize.height()));
    dict.insert(kTopMarginKey, QString::asprintf("%d", mTopMargin));
    dict.insert(kBottomMarginKey, QString::asprintf("%d", mBottomMargin));
    dict.insert(kLeftMarginKey, QString::asprintf("%d", mLeftMargin));
    dict.insert(kRightMarginKey, QString::asprintf("%d", mRightMargin));
}

void GNPrintPagewrightDocument::addDocumentLayers(QVariantMap &dict, bool selectedOnly) const
{
    QVariantList layers;
    layers.reserve(mLayoutLayers.size());
    for (const LayerPtr &layer : mLayoutLayers) {
        // A copy takes only what the user can see and change.
        if (selectedOnly && (!layer->visible() || layer->locked()))
            continue;
        layers.append(layer->propertyListRepresentation(selectedOnly));
    }
    dict.insert(kLayersKey, layers);
}

QVariantMap GNPrintPagewrightDocument::drawDocumentDictionaryForLayers(bool selectedOnly) const
{
    QVariantMap dict;
    addDocumentHeader(dict);
    addDocumentLayers(dict, selectedOnly);
    dict.insert(kPrintInfoKey, mPrintSettings.encode());
    return dict;
}

QByteArray GNPrintPagewrightDocument::drawDocumentData(bool selectedOnly) const
{
    return PropertyList::writeOpenStep(drawDocumentDictionaryForLayers(selectedOnly));
}

std::optional<QVariantMap> GNPrintPagewrightDocument::drawDocumentDictionaryFromData(QByteArrayView data,
                                                                                  QString *errorString)
{
    QString reason;
    const QVariant root = PropertyList::read(data, &reason);
    if (!root.isValid()) {
        if (errorString)
            *errorString = unreadableMessage() + QStringLiteral(" (") + reason + QLatin1Char(')');
        return std::nullopt;
    }
    // A layout of the wrong shape or past the limits is said to be so, in
    // the words a print of it uses.
    const QString problem = root.typeId() == QMetaType::QVariantMap
        ? GNLayoutLimits::documentProblemSentence(root.toMap())
        : QStringLiteral("It is no layout document.");
    if (!problem.isEmpty()) {
        if (errorString)
            *errorString = problem;
        return std::nullopt;
    }
    return root.toMap();
}

void GNPrintPagewrightDocument::readDocumentHeader(const QVariantMap &dict)
{
    // Width and height are applied together; a missing or impossible side
    // takes the default (612 wide, 720 high).
    const double width = pageSide(dict, kWidthKey).value_or(612.0);
    const double height = pageSide(dict, kHeightKey).value_or(720.0);
    setDocumentSize(QSizeF(width, height));
    const struct
    {
        const QString &key;
        void (GNPrintPagewrightDocument::*set)(int);
    } margins[] = {
        {kTopMarginKey, &GNPrintPagewrightDocument::setTopMargin},
        {kBottomMarginKey, &GNPrintPagewrightDocument::setBottomMargin},
        {kLeftMarginKey, &GNPrintPagewrightDocument::setLeftMargin},
        {kRightMarginKey, &GNPrintPagewrightDocument::setRightMargin},
    };
    for (const auto &margin : margins) {
        if (const auto value = readInteger(dict, margin.key.toLatin1().constData()))
            (this->*margin.set)(qMax(0, *value));
    }
}

GNPrintPagewrightDocument::FieldList
GNPrintPagewrightDocument::layoutFieldsFromDrawDocumentDictionary(const QVariantMap &dict, int *skipped) const
{
    FieldList fields;
    int missed = 0;
    // Pasted pictures named by path are read from this layout's own folder
    // only (from nowhere while it has none): the one it was read from, as
    // it was opened then.
    const GNLayoutPictureReader::FolderScope pictures(
        mLayoutFolder ? GNLayoutPictureReader::sameLayoutFolder(*mLayoutFolder)
                      : GNLayoutPictureReader::openLayoutFolder(mFilePath.isEmpty() ? QString()
                                                                                  : QFileInfo(mFilePath).absolutePath()));
    const auto self = std::const_pointer_cast<GNPrintPagewrightDocument>(shared_from_this());
    for (const QVariant &layerEntry : dict.value(kLayersKey).toList()) {
        const QVariant list = layerEntry.toMap().value(QStringLiteral("LayoutFieldsList"));
        for (const QVariant &entry : list.toList()) {
            auto field = entry.typeId() == QMetaType::QVariantMap
                ? GNPrinterLayoutField::layoutFieldWithPropertyListRepresentation(entry.toMap(), self)
                : nullptr;
            if (field)
                fields.append(field);
            else
                ++missed;
        }
    }
    if (skipped)
        *skipped = missed;
    return fields;
}

bool GNPrintPagewrightDocument::readFromData(QByteArrayView data, QString *errorString, ReadReport *report)
{
    const auto dict = drawDocumentDictionaryFromData(data, errorString);
    if (!dict)
        return false;
    ReadReport found;
    LayerList layers;
    // A picture that needs a helper's check or its file read, and those
    // after it, are read once the window is up.
    stopReadingPictures();
    const auto pictures = mReadsPicturesLater ? std::make_shared<GNLayoutPictureQueue>() : nullptr;
    std::optional<GNLayoutPictureQueue::Collect> collecting;
    if (pictures)
        collecting.emplace(pictures);
    const QVariant list = dict->value(kLayersKey);
    for (const QVariant &entry : list.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            ++found.skippedLayers;
            continue;
        }
        auto layer = GNPrinterLayoutLayoutLayer::layoutLayerWithPropertyListRepresentation(entry.toMap(), weak_from_this());
        layer->setDocument(weak_from_this());
        found.skippedFields += GNLayoutLimits::storedFieldCount(entry) - int(layer->layoutFields().size());
        layers.append(layer);
    }
    collecting.reset();
    if (pictures && pictures->stepsLeft() > 0)
        startReadingPictures(pictures);
    if (found.skippedFields > 0)
        found.fieldProblem = GNLayoutLimits::firstFieldProblem(*dict);

    readDocumentHeader(*dict);
    // Opening is no edit: nothing of it goes on the undo stack, whatever the
    // print settings hold.
    mUndoManager.disableUndoRegistration();
    setLayoutLayers(layers);
    mUndoManager.enableUndoRegistration();
    if (dict->contains(kPrintInfoKey)) {
        const QVariant info = dict->value(kPrintInfoKey);
        const auto settings = info.typeId() == QMetaType::QByteArray ? PrintSettingsRecord::decode(info.toByteArray())
                                                                      : std::nullopt;
        if (settings)
            setPrintSettings(*settings);
        else
            found.printSettingsRefused = true;
    }
    // The page size wins over the paper of the settings.
    mPrintSettings.paperSize = mLayoutSize;
    mUndoManager.removeAllActions();
    mCurrentLayer = 0;
    markSaved();
    if (report)
        *report = found;
    return true;
}

bool GNPrintPagewrightDocument::readFromFile(const QString &path, QString *errorString, ReadReport *report)
{
    // What an interrupted save of this layout left beside it goes first.
    for (const QString &removed : AtomicFileWriter::removeLeftovers(path))
        qInfo().noquote() << QStringLiteral("Removed what an interrupted save of %1 left: %2")
                                 .arg(path, QFileInfo(path).dir().filePath(removed));
    // The layout's folder is opened once: the layout and the pictures it
    // names by path are read beneath it, never from a folder put in its
    // place meanwhile.
    const auto folder = GNLayoutPictureReader::openLayoutFolder(QFileInfo(path).absolutePath());
    const auto data =
        GNLayoutLimits::readLayoutFile(GNLayoutPictureReader::layoutFolderDescriptor(*folder), path, errorString);
    const GNLayoutPictureReader::FolderScope pictures(folder);
    if (!data || !readFromData(*data, errorString, report))
        return false;
    mLayoutFolder = folder;
    setFilePath(path);
    return true;
}

int GNPrintPagewrightDocument::picturesLeftToRead() const
{
    return mPictureQueue ? mPictureQueue->stepsLeft() : 0;
}

void GNPrintPagewrightDocument::startReadingPictures(const std::shared_ptr<GNLayoutPictureQueue> &pictures)
{
    mPictureQueue = pictures;
    // Reading the pictures' PDFs takes from the showing's total, as drawing
    // them for the screen does.
    pictures->countChecksIn([document = QPointer<GNPrintPagewrightDocument>(this)] {
        return document ? document->screenPictureTotal() : nullptr;
    });
    pictures->start([document = QPointer<GNPrintPagewrightDocument>(this)] {
        if (document)
            Q_EMIT document->picturesRead();
    });
}

void GNPrintPagewrightDocument::readPicturesLaterWhile(const std::function<void()> &reading)
{
    if (!mReadsPicturesLater) {
        reading();
        return;
    }
    // After the pictures still to be read, in turn; or read from now on.
    const bool going = mPictureQueue && mPictureQueue->stepsLeft() > 0;
    const auto pictures = going ? mPictureQueue : std::make_shared<GNLayoutPictureQueue>();
    {
        const GNLayoutPictureQueue::Collect collecting(pictures);
        reading();
    }
    if (!going && pictures->stepsLeft() > 0)
        startReadingPictures(pictures);
}

void GNPrintPagewrightDocument::followPicturesBeingRead()
{
    if (!mReadsPicturesLater)
        return;
    QSet<const void *> inLayers;
    QList<std::shared_ptr<GNPrintPagewrightImage>> unqueued;
    for (const LayerPtr &layer : mLayoutLayers) {
        for (const FieldPtr &field : layer->layoutFields()) {
            const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
            if (!image || !image->isPictureBeingRead())
                continue;
            inLayers.insert(image.get());
            if (!mPictureQueue || !mPictureQueue->holds(image.get()))
                unqueued.append(image);
        }
    }
    if (mPictureQueue)
        mPictureQueue->remove([&inLayers](const void *owner) { return owner && !inLayers.contains(owner); });
    if (!unqueued.isEmpty()) {
        readPicturesLaterWhile([&unqueued] {
            for (const auto &image : unqueued)
                image->readPictureLater(*GNLayoutPictureQueue::collecting());
        });
    }
}

void GNPrintPagewrightDocument::stopReadingPictureOf(const void *owner)
{
    if (mPictureQueue && owner)
        mPictureQueue->remove([owner](const void *left) { return left == owner; });
}

void GNPrintPagewrightDocument::stopReadingPictures()
{
    if (const auto pictures = std::exchange(mPictureQueue, nullptr))
        pictures->drop();
}

bool GNPrintPagewrightDocument::writeToFile(const QString &path, QString *errorString)
{
    const QByteArray data = drawDocumentData(false);
    if (data.isEmpty()) {
        if (errorString)
            *errorString = QStringLiteral("the layout could not be written as a property list");
        return false;
    }
    // What is saved opens again, here and in Glyphnest.
    if (data.size() > GNLayoutLimits::kMaxFileBytes) {
        if (errorString)
            *errorString = QStringLiteral("the layout would take %1 MB, more than the %2 MB a layout may have; "
                                          "let some pictures be kept as references to their files rather than "
                                          "embedded, or use smaller ones")
                               .arg((data.size() + (1 << 20) - 1) >> 20)
                               .arg(GNLayoutLimits::kMaxFileBytes >> 20);
        return false;
    }
    // Every step of the write is checked; a failure leaves the old file as
    // it was and the document modified.
    if (!AtomicFileWriter::write(path, data, errorString))
        return false;
    setFilePath(path);
    markSaved();
    return true;
}
