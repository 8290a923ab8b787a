// The catalog file: reading it at start-up, writing it on the save timer,
// at quit and after the default sets are made.

#include "GNAppController.h"
#include "GNCatalogReadAhead.h"
#include "GNCatalogSetsReader.h"

#include "core/Misc/Base64.h"
#include "core/Misc/Utilities.h"
#include "core/Misc/XMLDocumentReader.h"
#include "core/Misc/XMLValueHelpers.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNDetachedSetTree.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntrySetCatagory.h"
#include "core/Sets/GNSetsManager.h"
#include "platform/Files/AtomicFileWriter.h"
#include "platform/Interface/ColorWell.h"
#include "platform/Files/FileBytes.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Coding/SequentialArchiver.h"
#include "platform/Coding/SequentialUnarchiver.h"
#include "platform/Interface/UserInteraction.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
constexpr const char *kRootElement = GNCatalogSetsReader::RootElement;
constexpr const char *kHeaderElement = GNCatalogSetsReader::HeaderElement;
constexpr const char *kSetsElement = GNCatalogSetsReader::SetsElement;
constexpr char kFontElement[] = "GNSetEntrySetFont";
constexpr char kFontAliasElement[] = "GNFontAlias";
constexpr char kFontListSize[] = "fontListSize";
constexpr char kFontListForeColor[] = "fontListForeColor";
constexpr char kFontListBackColor[] = "fontListBackColor";
constexpr char kFontListUseActualFace[] = "fontListUseActualFace";

// The catalog file parsed on a worker as the program starts, until the
// start-up's read takes it.
std::unique_ptr<GNCatalogReadAhead> gCatalogReadAhead;

// How many links in a row are followed before the path is taken as it is.
constexpr int kMaxLinkHops = 40;

// Malformed XML made readable: the elements up to the first fault, with
// every element still open closed there. Document type declarations are
// left out. A font element that the fault cut short of its alias names no
// file and is left out too. Empty when nothing before the fault is usable.
QByteArray tidyXML(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    QByteArray tidied;
    QXmlStreamWriter writer(&tidied);
    bool hasRoot = false;
    // The font elements open at the fault, and whether each has its alias.
    QList<bool> openFonts;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            continue;
        if (token == QXmlStreamReader::StartElement) {
            hasRoot = true;
            if (reader.name() == QLatin1StringView(kFontElement))
                openFonts.append(false);
        } else if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1StringView(kFontElement) && !openFonts.isEmpty())
                openFonts.removeLast();
            else if (reader.name() == QLatin1StringView(kFontAliasElement) && !openFonts.isEmpty())
                openFonts.last() = true;
        }
        writer.writeCurrentToken(reader);
    }
    if (!hasRoot)
        return QByteArray();
    writer.writeEndDocument();
    if (openFonts.isEmpty() || openFonts.constLast())
        return tidied;
    // Everything after the fault is gone, so the cut element is the last
    // font element in the document.
    QDomDocument document;
    if (!document.setContent(tidied, false))
        return tidied;
    const QDomNodeList fonts = document.elementsByTagName(kFontElement);
    QDomNode cut = fonts.at(fonts.size() - 1);
    cut.parentNode().removeChild(cut);
    return document.toByteArray();
}

// Whether the elements nest deeper than the limit. The document tree is
// built only for files within it: building it for a deeply nested file
// takes time that grows with the square of the depth.
bool nestsDeeperThan(const QByteArray &bytes, int limit)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > limit)
                return true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

// How many times a catalog that another program writes while it is read is
// read before it is told as unreadable.
constexpr int kCatalogReadAttempts = 3;

// The catalog's bytes, read from the file at target as it is when opened
// now; readAhead is what the start-up's worker read of it, when taken.
std::optional<QByteArray> readCatalogBytes(const QString &target, std::optional<GNCatalogReadAhead::Result> &readAhead,
                                           QString *error)
{
    // What the start-up's worker read, when the file opened now is the one
    // it read, unchanged.
    auto file = OpenFile::open(target, error);
    if (gCatalogReadAhead) {
        if (file)
            readAhead = gCatalogReadAhead->take(target, *file);
        gCatalogReadAhead.reset();
    }
    if (!file)
        return std::nullopt;
    if (readAhead)
        return std::move(readAhead->bytes);
    // Into memory with one read; a file that another program writes while
    // it is read is read again as it is then, a few times at most.
    for (int attempt = 1;; ++attempt) {
        QByteArray bytes;
        if (!file->readAll(bytes, error, FileBytes::DefaultLimit))
            return std::nullopt;
        if (file->unchanged())
            return bytes;
        if (attempt == kCatalogReadAttempts) {
            if (error)
                *error = QStringLiteral("the file kept changing while it was read");
            return std::nullopt;
        }
        file = OpenFile::open(target, error);
        if (!file)
            return std::nullopt;
    }
}

} // namespace

// --- Location -------------------------------------------------------------

void GNAppController::startCatalogReadAhead()
{
    gCatalogReadAhead = std::make_unique<GNCatalogReadAhead>(resolvedCatalogFilePath(catalogFilePath()), kMaxCatalogDepth);
}

QString GNAppController::catalogFilePath()
{
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (support.isEmpty())
        return QString();
    return QDir(support).filePath(QStringLiteral("Glyphnest/GlyphnestFonts.xml"));
}

QString GNAppController::resolvedCatalogFilePath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // The file itself may be a link (to a synchronised folder, say): follow
    // it, so that a write replaces the file it points to and the link stays.
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        current = info.symLinkTarget();
    }
    // Then the links among the folders on the way.
    const QFileInfo file(current);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

// --- Writing --------------------------------------------------------------

QDomDocument GNAppController::createXMLDocument()
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(kRootElement);
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1"));
    document.appendChild(root);
    QDomElement header = document.createElement(kHeaderElement);
    root.appendChild(header);
    saveDocHeader(header);
    QDomElement sets = document.createElement(kSetsElement);
    root.appendChild(sets);
    GNSetsManager::sharedInstance().writeToXML(sets);
    return document;
}

void GNAppController::saveDocHeader(QDomElement header)
{
    addNSIntegerValueToXMLElement(header, kFontListSize, fontListFontSize());
    const QColor foreground = mFontListForecolorColorWell ? mFontListForecolorColorWell->color() : QColor();
    const QColor background = mFontListBackcolorColorWell ? mFontListBackcolorColorWell->color() : QColor();
    addStringValueToXMLElement(header, kFontListForeColor,
                               Base64::encodeBase64(SequentialArchiver::archivedDataWithColor(foreground)));
    addStringValueToXMLElement(header, kFontListBackColor,
                               Base64::encodeBase64(SequentialArchiver::archivedDataWithColor(background)));
    addNSIntegerValueToXMLElement(header, kFontListUseActualFace,
                                  mUseActualFaceCheckBox && mUseActualFaceCheckBox->isChecked() ? 1 : 0);
}

bool GNAppController::saveSetsToFile()
{
    QString target;
    QString reason;
    if (writeSetsToFile(&target, &reason))
        return true;
    // A run that may not write the catalog was told so when it started.
    if (!reason.isEmpty() && !mCatalogWriteBlocked)
        UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Critical,
                                QStringLiteral("The catalog could not be saved."),
                                QStringLiteral("%1\n\nThe file \u201C%2\u201D is left as it was. Your changes are "
                                               "kept, and Glyphnest tries again at the next save.")
                                    .arg(reason, target));
    return false;
}

void GNAppController::saveSetsAtQuit()
{
    // At quit there is no next save: the catalog is saved, or the user
    // chooses to lose the changes, knowing which.
    while (GNSetsManager::sharedInstance().isDirty()) {
        QString target;
        QString reason;
        if (writeSetsToFile(&target, &reason) || reason.isEmpty() || mCatalogWriteBlocked)
            return;
        UserInteraction::AlertRequest alert;
        alert.style = UserInteraction::AlertStyle::Critical;
        alert.messageText = QStringLiteral("The catalog could not be saved.");
        alert.informativeText =
            QStringLiteral("%1\n\nThe file \u201C%2\u201D is left as it was. If you quit without saving, the changes "
                           "made to your sets and fonts since the catalog was last saved are lost.")
                .arg(reason, target);
        alert.buttons = {QStringLiteral("Try Again"), QStringLiteral("Quit Without Saving")};
        if (UserInteraction::current().alert(mMainWindow, alert) != 0) {
            qWarning().noquote() << "Quitting without saving the catalog; the unsaved changes are lost";
            return;
        }
    }
}

bool GNAppController::writeSetsToFile(QString *targetPath, QString *failure)
{
    // Nothing writes the catalog while it is read, nor after another run
    // turned out to hold it.
    if (mReadingCatalog || mYielded) {
        qInfo().noquote() << "The catalog is not written now:"
                          << (mYielded ? "another Glyphnest holds it" : "it is being read");
        return false;
    }
    QString &target = *targetPath;
    QString &reason = *failure;
    try {
        const QString path = catalogFilePath();
        if (path.isEmpty())
            return false;
        target = resolvedCatalogFilePath(path);
        if (mCatalogWriteBlocked) {
            reason = QStringLiteral("the damaged catalog file could not be copied aside, so it is left as it is");
        } else {
            QDir().mkpath(QFileInfo(target).absolutePath());
            const QByteArray bytes = createXMLDocument().toByteArray(4);
            if (AtomicFileWriter::write(target, bytes, &reason)) {
                GNSetsManager::sharedInstance().setIsDirty(false);
                return true;
            }
        }
    } catch (const PlatformException &e) {
        reason = e.reason();
    }
    qWarning().noquote() << "Could not write document out...";
    qWarning().noquote() << "  " << target << reason;
    GNSetsManager::sharedInstance().setIsDirty(true);
    UserInteraction::current().beep();
    if (reason.isEmpty())
        reason = QStringLiteral("the catalog file could not be written");
    return false;
}

void GNAppController::initTimedSaving()
{
    if (mTimedSaving)
        return;
    mTimedSaving = new QTimer(this);
    mTimedSaving->setInterval(kTimedSavingInterval * 1000);
    connect(mTimedSaving, &QTimer::timeout, this, &GNAppController::timedSaveSetsToFile);
    mTimedSaving->start();
}

void GNAppController::timedSaveSetsToFile()
{
    if (GNSetsManager::sharedInstance().isDirty())
        saveSetsToFile();
}

// --- Reading --------------------------------------------------------------

void GNAppController::readSetData()
{
    // While the catalog is read (and while an alert about it waits),
    // scripts may look but not change what the read is filling.
    mReadingCatalog = true;
    setScriptsWaitForCatalog(true);
    try {
        readFontListDoc();
    } catch (...) {
        mReadingCatalog = false;
        setScriptsWaitForCatalog(false);
        throw;
    }
    mReadingCatalog = false;
    setScriptsWaitForCatalog(false);
    GNSetsManager &manager = GNSetsManager::sharedInstance();
    if (manager.sets().isEmpty())
        createDefaultSets();
    else
        for (const QString &name : addMissingCategories())
            qWarning().noquote() << "Catalog file: the category" << name << "was missing and is made empty";
    manager.setIsInited(true);
    reloadTablesData();
}

void GNAppController::noteCatalogReadInPart(const QString &what)
{
    qWarning().noquote() << "Catalog file:" << what;
    mCatalogReadInPart = true;
}

bool GNAppController::setDamagedCatalogAside(const QString &path, const QString &target)
{
    if (!mDamagedCopyPath.isEmpty() || mCatalogWriteBlocked)
        return !mCatalogWriteBlocked;
    const QString suffix =
        QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    auto freeName = [&suffix](const QString &base) {
        QString name = base + suffix;
        for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
            name = base + suffix + QStringLiteral("-%1").arg(n);
        return name;
    };
    // Only a regular file is copied; anything else (a named pipe, a link to
    // a device) is moved aside, the link rather than what it points to. A
    // file that cannot be read cannot be copied; it is moved aside too.
    QString copyPath;
    if (QFileInfo(target).isFile()) {
        copyPath = freeName(target);
        if (!QFile::copy(target, copyPath) && !QFile::rename(target, copyPath))
            copyPath.clear();
    } else {
        const QString moved = QFileInfo(path).isSymLink() ? path : target;
        copyPath = freeName(moved);
        if (!QFile::rename(moved, copyPath))
            copyPath.clear();
    }
    if (copyPath.isEmpty()) {
        mCatalogWriteBlocked = true;
        qWarning().noquote() << "The damaged catalog file could not be copied aside:" << target;
        return false;
    }
    mDamagedCopyPath = copyPath;
    qWarning().noquote() << "Kept a copy of the damaged catalog file:" << copyPath;
    return true;
}

void GNAppController::tellDamagedCatalog(const QString &path, const QString &reason, bool nothingRead)
{
    const QString title = nothingRead ? QStringLiteral("The catalog file could not be read.")
                                      : QStringLiteral("The catalog file could not be read completely.");
    if (mCatalogWriteBlocked) {
        UserInteraction::inform(nullptr, UserInteraction::AlertStyle::Critical, title,
                                QStringLiteral("%1\n\nIt could not be copied aside either, so Glyphnest will not "
                                               "save the catalog during this session. The file is \u201C%2\u201D.")
                                    .arg(reason, path));
        return;
    }
    UserInteraction::inform(nullptr, UserInteraction::AlertStyle::Warning, title,
                            QStringLiteral("%1\n\nA copy of the file as it was is kept as \u201C%2\u201D.")
                                .arg(reason, mDamagedCopyPath));
}

QStringList GNAppController::addMissingCategories()
{
    GNSetsManager &manager = GNSetsManager::sharedInstance();
    const struct
    {
        QString name;
        int dataType;
    } categories[] = {{kSystemSetsName, GNSetEntryData::SystemSets},
                      {kSmartSetsName, GNSetEntryData::SmartSets},
                      {kUserSetsName, GNSetEntryData::UserSets}};
    QStringList added;
    int position = 0;
    for (const auto &category : categories) {
        if (!manager.categoryOfType(category.dataType)) {
            added.append(category.name);
            manager.insertSet(position, GNSetEntrySetCatagory::initWithData(
                                            std::make_shared<GNSetEntryData_Set>(category.name, true, category.dataType),
                                            nullptr));
        }
        ++position;
    }
    return added;
}

void GNAppController::readFontListDoc()
{
    mCatalogReadInPart = false;
    const QString path = catalogFilePath();
    if (path.isEmpty())
        return;
    const QString target = resolvedCatalogFilePath(path);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // What a save cut short left behind (this run holds the catalog, so no
    // other save is under way); nothing but the writer's own files.
    if (!QFileInfo::exists(target) || QFileInfo(target).isFile())
        for (const QString &removed : AtomicFileWriter::removeLeftovers(target))
            qInfo().noquote() << "Removed what an interrupted save of the catalog left:"
                              << QFileInfo(target).dir().filePath(removed);
    if (!QFileInfo::exists(target))
        return;
    // Only a regular file of bounded size is read: a named pipe or a link
    // to a device is unreadable, set aside and told.
    QString readError;
    std::optional<GNCatalogReadAhead::Result> readAhead;
    const std::optional<QByteArray> read = readCatalogBytes(target, readAhead, &readError);
    if (!read) {
        setDamagedCatalogAside(path, target);
        tellDamagedCatalog(target, QStringLiteral("The file could not be read (%1).").arg(readError), true);
        return;
    }
    QString reason;
    bool parsed = false;
    try {
        const QByteArray &bytes = *read;
        XMLDocument plainDocument;
        QDomDocument document;
        QString error;
        int line = 0;
        int column = 0;
        // A plain, well-formed file (the writer's) is read the fast way;
        // any other goes through the checks and the reader that tell its
        // fault.
        const bool plain =
            readAhead ? readAhead->sets.has_value() : XMLDocumentReader::read(bytes, kMaxCatalogDepth, plainDocument);
        const bool tooDeep = !plain && nestsDeeperThan(bytes, kMaxCatalogDepth);
        parsed = plain || (!tooDeep && document.setContent(bytes, false, &error, &line, &column));
        if (tooDeep) {
            reason = QStringLiteral("Its elements are nested deeper than %1 levels.").arg(kMaxCatalogDepth);
            noteCatalogReadInPart(reason);
        } else if (!parsed) {
            reason = QStringLiteral("The XML is not well formed: %1 (line %2, column %3).").arg(error).arg(line).arg(column);
            noteCatalogReadInPart(reason);
            // The file as it was is kept before the user is asked anything,
            // so a quit that arrives meanwhile cannot lose it.
            setDamagedCatalogAside(path, target);
            const int choice = UserInteraction::current().alert(
                nullptr, {UserInteraction::AlertStyle::Critical,
                          QStringLiteral("The catalog file could not be read. %1").arg(reason),
                          QStringLiteral("Would you like to tidy the XML and try again?"),
                          {QStringLiteral("Try Again"), QStringLiteral("Cancel")}});
            if (choice == 0) {
                const QByteArray tidied = tidyXML(bytes);
                parsed = !tidied.isEmpty() && document.setContent(tidied, false);
                reason += parsed ? QStringLiteral(" What came before the fault was read.")
                                 : QStringLiteral(" Nothing of it could be read.");
            }
        }
        if (parsed) {
            // The sets the worker made from the file, else made now; a file
            // the document tree read is read from a copy of that tree.
            std::optional<GNCatalogSetsReader> sets;
            if (plain && readAhead && readAhead->sets)
                sets = std::move(readAhead->sets);
            else
                sets.emplace(plain ? std::move(plainDocument) : XMLDocument::fromDomNode(document));
            document.clear();
            takeInCatalogSets(*sets);
        }
    } catch (const PlatformException &e) {
        noteCatalogReadInPart(e.reason());
    }
    if (mCatalogReadInPart) {
        if (reason.isEmpty())
            reason = QStringLiteral("Some of its sets could not be read and were left out.");
        setDamagedCatalogAside(path, target);
        tellDamagedCatalog(target, reason, !parsed);
    }
}

void GNAppController::applyDocHeader(const XMLElement &header)
{
    const XMLElement size = header.childNamed(kFontListSize);
    if (!size.isNull()) {
        // A size the controls cannot show leaves them as they were.
        if (const auto value = fontSizeInput().valueOf(size.text()))
            syncFontSizeControls(*value);
    }
    const struct
    {
        const char *name;
        ColorWell *well;
    } wells[] = {{kFontListForeColor, mFontListForecolorColorWell}, {kFontListBackColor, mFontListBackcolorColorWell}};
    for (const auto &entry : wells) {
        const XMLElement node = header.childNamed(entry.name);
        if (node.isNull() || !entry.well)
            continue;
        QString error;
        const QColor color = SequentialUnarchiver::unarchiveColor(Base64::decodeBase64(node.text()), &error);
        if (color.isValid())
            entry.well->setColor(color);
        else
            qWarning().noquote() << "Catalog file:" << entry.name << "is not a colour" << error;
    }
    const XMLElement actualFace = header.childNamed(kFontListUseActualFace);
    if (!actualFace.isNull() && mUseActualFaceCheckBox) {
        const QSignalBlocker block(mUseActualFaceCheckBox);
        mUseActualFaceCheckBox->setChecked(integerFromLeadingDigits(actualFace.text()) != 0);
        mFontListInActualFace = mUseActualFaceCheckBox->isChecked();
    }
    giveFacesViewFontSize();
}

void GNAppController::takeInCatalogSets(GNCatalogSetsReader &reader)
{
    GNSetsManager &manager = GNSetsManager::sharedInstance();
    try {
        for (const GNCatalogSetsReader::Step &step : reader.steps()) {
            switch (step.kind) {
            case GNCatalogSetsReader::Step::Header:
                applyDocHeader(step.header);
                break;
            case GNCatalogSetsReader::Step::Category:
                manager.addSet(step.category);
                break;
            case GNCatalogSetsReader::Step::Note:
                noteCatalogReadInPart(step.message.text);
                break;
            case GNCatalogSetsReader::Step::Message:
                GNDetachedSetTree::write(step.message);
                break;
            }
        }
    } catch (const PlatformException &e) {
        noteCatalogReadInPart(e.reason());
    }
    reader.tree().adopt();
}
