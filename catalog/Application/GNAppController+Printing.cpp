#include "GNAppController.h"

#include "core/Files/GNFileRef.h"
#include "core/Fonts/GNFont.h"
#include "core/Fonts/GNFontFace.h"
#include "core/Fonts/GNFontFile.h"
#include "core/Misc/Base64.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "core/Sets/GNSetsManager.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Fields/GNPrinterLayoutField.h"
#include "layout/Printing/GNChoosePrinterLayoutManager.h"
#include "layout/Printing/GNPrintProgressPanel.h"
#include "layout/Printing/GNPrinterLayoutPrintOperation.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "platform/Files/AliasRecord.h"
#include "platform/Foundation/CaughtException.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Printing/PrintInfo.h"
#include "platform/Scripting/ScriptCommand.h"
#include "platform/Scripting/ScriptErrorNumbers.h"
#include "platform/Scripting/ScriptException.h"
#include "platform/Scripting/ScriptableApplication.h"
#include "platform/Scripting/ScriptingEngine.h"
#include "platform/Scripting/ScriptingService.h"
#include "platform/Interface/AlertList.h"
#include "platform/Interface/UnattendedUserInteraction.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_GN_MainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QScopeGuard>
#include <QTimer>
#include <QFileInfo>
#include <QSet>
#include <QPageSetupDialog>
#include <QPrinter>

#include <memory>
#include <utility>

// Printing the selected set, or its selected fonts, through a layout
// document: Page Setup, Print with its panel, the panel-less jobs, and the
// two scripting commands that lead to those.

namespace {
// One job: the printing view the size of the paper, its print operation,
// whether the layout chooser's tab could be attached, and whether the job
// was stopped while its layout was read and its pages counted.
struct PrintJob
{
    std::shared_ptr<GNPrinterLayoutPrintingView> view;
    std::unique_ptr<GNPrinterLayoutPrintOperation> operation;
    bool accessoryLoaded = false;
    bool cancelled = false;
};

// While a print reads its layout and counts its pages, the windows keep
// repainting, and a count that takes long shows the print's progress panel,
// whose Cancel (the button or Escape) stops the job before its first page,
// as a quit (`stop`) does. The count is told of each item it measures
// (LongWork), so it stops at the next one.
class PreparingPrint
{
public:
    PreparingPrint(QWidget *window, const bool &stop)
        : mProgress(window), mScope([this, &stop] { return mProgress.itemDone() && !stop; })
    {
    }
    // Whether the job is to stop.
    bool stopped() const { return LongWork::stopped(); }

private:
    GNPrintProgressPanel mProgress;
    LongWork::Scope mScope;
};

// Loads the layout given, or else the chooser's first one, into a new job.
// The chooser's tab names the layout the view holds. The windows repaint
// meanwhile, and the progress panel over window shows when it takes long.
PrintJob setUpPrintJob(QWidget *window, const bool &stop,
                       const std::shared_ptr<GNSetsPrinterLayoutRef> &layout = nullptr)
{
    const PreparingPrint preparing(window, stop);
    PrintJob job;
    const QPageLayout printInfo = PrintInfo::sharedPrintInfo();
    job.view = std::make_shared<GNPrinterLayoutPrintingView>(QRectF(QPointF(0, 0), PrintInfo::paperSize(printInfo)));
    job.operation = std::make_unique<GNPrinterLayoutPrintOperation>(job.view, printInfo);
    const auto set = GNSetsManager::sharedInstance().selectedSetEntry();
    const QString setName = set && set->setEntryData() ? set->setEntryData()->name() : QString();
    job.operation->setJobTitle(setName.isEmpty() ? QStringLiteral("Glyphnest") : setName);
    GNChoosePrinterLayoutManager &chooser = GNChoosePrinterLayoutManager::sharedInstance();
    if (QWidget *accessory = chooser.loadAccessoryView()) {
        job.accessoryLoaded = true;
        job.operation->setAccessoryView(accessory);
        chooser.setPrintingLayoutView(job.view);
        chooser.setupPopUp(chooser.layoutsPopup());
        // The first layout is loaded only when no other replaces it at once.
        if (layout)
            chooser.showLayout(layout);
        else
            chooser.layoutListSelected(0);
    } else if (layout) {
        job.view->setPrinterLayout(*layout);
    }
    job.cancelled = preparing.stopped() || stop;
    return job;
}

// Why a catalogued face cannot be shown in its own face, in words.
QString whyFaceFellBack(const GNFont &font, int face)
{
    if (font.numberFaces() == 0)
        return QStringLiteral("no font face was found in its file");
    switch (font.faceStatus(face)) {
    case GNFontFace::StatusMissingPrinterFont:
        return QStringLiteral("its printer font file is missing");
    case GNFontFace::StatusNameLookupFailed:
        return QStringLiteral("its names could not be read");
    default:
        return QStringLiteral("its file could not be read as a font");
    }
}

// The fonts a job printed that could not be shown in their own face, each
// once, named by its file's path (a face that cannot be used has no name of
// its own), with why: a font whose file is gone, or a face the file does not
// hold or cannot give. A list field prints the whole set, other fields the
// chosen rows.
QStringList unprintableFonts(const GNPrinterLayoutPrintingView &view)
{
    GNSetsManager &sets = GNSetsManager::sharedInstance();
    const auto set = sets.selectedSetEntry();
    IndexSet rows = sets.printedEntryFonts();
    QStringList names;
    if (!set)
        return names;
    for (const auto &field : view.layoutFields()) {
        if (field->controlsPaging())
            rows.clear();
    }
    QSet<QString> told;
    auto note = [&names, &told](const std::shared_ptr<GNSetEntry> &child) {
        const auto payload = child ? std::dynamic_pointer_cast<GNSetEntryData_Font>(child->setEntryData()) : nullptr;
        if (!payload)
            return;
        const auto &font = payload->font();
        QString line;
        if (!font) {
            line = QStringLiteral("%1: its file was not found").arg(payload->storedName());
        } else {
            for (int face = 0; face < qMax(1, font->numberFaces()); ++face) {
                if (font->faceStatus(face) == 0)
                    continue;
                const auto &file = font->fontFile() ? font->fontFile()->fileRef() : nullptr;
                const QString path = file ? file->fullFilePath() : QString();
                line = QStringLiteral("%1: %2").arg(path.isEmpty() ? payload->name() : path, whyFaceFellBack(*font, face));
                break;
            }
        }
        if (!line.isEmpty() && !told.contains(line)) {
            told.insert(line);
            names.append(line);
        }
    };
    if (rows.empty()) {
        for (const auto &child : set->setEntries())
            note(child);
    } else {
        for (uint32_t row : rows)
            note(set->setEntryAtIndex(int(row)));
    }
    return names;
}

// The pictures of the printed layout that were drawn as empty frames, each
// named once with why.
QStringList missingPictures(const GNPrinterLayoutPrintingView &view)
{
    QStringList names;
    for (const auto &field : view.layoutFields()) {
        const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
        // A picture drawn (or never drawn, its frame off every page) is no
        // missing one.
        if (!image || image->hasPicture())
            continue;
        const auto &alias = image->imageFileAlias();
        if (!image->isPictureMissing() && image->imagePath().isEmpty() && !alias)
            continue; // a frame that was never given a picture
        QString name = image->imagePath();
        if (name.isEmpty() && alias)
            name = alias->path();
        if (name.isEmpty())
            name = image->leftOutPictureName();
        QString why = image->imageError();
        if (why.isEmpty())
            why = alias && image->imagePath().isEmpty() ? QStringLiteral("the file was not found")
                                                        : QStringLiteral("it could not be read");
        const QString line = QStringLiteral("%1: %2").arg(name, why);
        if (!names.contains(line))
            names.append(line);
    }
    return names;
}

// What the user is told after a print that printed: the fonts shown in
// another face and the pictures left out.
void tellWhatFellShort(QWidget *window, const QStringList &fonts, const QStringList &pictures)
{
    if (fonts.isEmpty() && pictures.isEmpty())
        return;
    // The first few of each named, so the alert fits on the screen; the
    // details name every one.
    const QString fontsHeading = QStringLiteral("Printed in another face:\n");
    const QString picturesHeading = QStringLiteral("Pictures left out, their frames printed empty:\n");
    QStringList parts;
    QStringList details;
    if (!fonts.isEmpty()) {
        parts << fontsHeading + AlertList::named(fonts);
        details << fontsHeading + fonts.join(QLatin1Char('\n'));
    }
    if (!pictures.isEmpty()) {
        parts << picturesHeading + AlertList::named(pictures);
        details << picturesHeading + pictures.join(QLatin1Char('\n'));
    }
    UserInteraction::AlertRequest alert;
    alert.style = UserInteraction::AlertStyle::Informational;
    alert.messageText = pictures.isEmpty() ? QStringLiteral("Some fonts could not be printed in their own face.")
                        : fonts.isEmpty()  ? QStringLiteral("Some pictures of the layout could not be printed.")
                                           : QStringLiteral("Some fonts and pictures could not be printed as they are.");
    alert.informativeText = parts.join(QStringLiteral("\n\n"));
    if (AlertList::leavesSomeToDetails(fonts) || AlertList::leavesSomeToDetails(pictures))
        alert.detailedText = details.join(QStringLiteral("\n\n"));
    UserInteraction::current().alert(window, alert);
}

QString unreadableLayoutText(const GNPrinterLayoutPrintingView::LoadError &error)
{
    return QStringLiteral("The layout \"%1\" could not be read: %2").arg(error.path, error.failureReason);
}

} // namespace

void GNAppController::initPrinting()
{
    // The printing view asks the application for its print settings.
    PrintInfo::setApplicationProvider([] { return std::optional<QPageLayout>(PrintInfo::sharedPrintInfo()); });
}

QAction *GNAppController::pageSetupAction() const { return mUi->mRunPageLayoutAction; }
QAction *GNAppController::printAction() const { return mUi->mPrintDocumentAction; }

QPageLayout GNAppController::printInfo() const { return PrintInfo::sharedPrintInfo(); }

void GNAppController::setPrintInfo(const QPageLayout &printInfo) { PrintInfo::setSharedPrintInfo(printInfo); }

void GNAppController::runPageLayout()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(printInfo());
    QPageSetupDialog panel(&printer, mMainWindow);
    panel.exec();
    // Whatever side the printer cannot reach, the printable area is
    // centred on the paper.
    setPrintInfo(PrintInfo::centredMargins(printer.pageLayout()));
}

void GNAppController::printDocument() { handlePrintDocument(); }

std::shared_ptr<GNSetsPrinterLayoutRef> GNAppController::chooseDefaultLayout()
{
    try {
        // Only fonts the user (or a script) chose print through the
        // single-face layout: the row the program selects by itself when a
        // set is shown leaves the whole set to print.
        const bool rowsSelected = GNSetsManager::sharedInstance().selectedFontsChosen();
        // With rows selected the single-face layout is the one, when one is
        // chosen: the preference's built-in value, the empty text, means
        // none is, and the list layout is used.
        const auto chosen = [](const QString &key) {
            const QVariant value = GNPreferences::objectForKey(key);
            return value.isValid() && !value.toString().isEmpty() ? value : QVariant();
        };
        QVariant value = rowsSelected ? chosen(kDefaultSingleFaceLayoutKey) : QVariant();
        if (!value.isValid())
            value = chosen(kDefaultListLayoutKey);
        if (!value.isValid())
            return nullptr;
        auto layout = std::make_shared<GNSetsPrinterLayoutRef>();
        if (const auto alias = AliasRecord::fromData(Base64::decodeBase64(value.toString())))
            layout->setAlias(*alias);
        if (layout->getPath().isEmpty())
            return nullptr;
        return layout;
    } catch (const PlatformException &e) {
        qWarning().noquote() << "The default layout could not be chosen:" << e.reason();
        return nullptr;
    }
}

QString GNAppController::proposedPdfFileName(const QString &jobTitle)
{
    // A set named after its folder ("/usr/share/fonts") gives only the
    // folder's own name, so the file lands in the home folder.
    QString name = QFileInfo(jobTitle.trimmed()).fileName().trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Glyphnest");
    return name + QStringLiteral(".pdf");
}

void GNAppController::handlePrintDocument()
{
    if (mPrintOperation || isPrinting())
        return;
    setPrinting(true);
    PrintJob job;
    try {
        job = setUpPrintJob(mMainWindow, mStopPanelLessJob, chooseDefaultLayout());
    } catch (...) {
        // A failure nothing foresaw (memory run out) while the layout was
        // read or its pages counted ends the print with its reason, and
        // the next print can start.
        const CaughtException caught = CaughtException::current();
        mStopPanelLessJob = false;
        setPrinting(false);
        UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Warning,
                                QStringLiteral("The pages could not be printed."),
                                GNPrinterLayoutPrintOperation::stoppedBeforeFirstPageText(caught.text()));
        return;
    }
    if (job.cancelled) {
        // Stopped while its pages were counted: no panel follows.
        mStopPanelLessJob = false;
        setPrinting(false);
        return;
    }
    // Without a printer the panel offers only a PDF file: it is named after
    // the set, in the home folder, unless the user names another.
    if (!PrintInfo::printerAvailable())
        job.operation->setOutputFileName(
            QDir::home().filePath(proposedPdfFileName(job.operation->printer().docName())));
    mPrintOperation = job.operation.release();
    mPrintOperation->setParent(this);
    mPrintOperation->runOperationModalForWindow(mMainWindow, [this](bool success) { printOperationDidRun(success); });
}

void GNAppController::printOperationDidRun(bool success)
{
    GNPrinterLayoutPrintOperation *operation = mPrintOperation;
    mPrintOperation.clear();
    setPrinting(false);
    if (!operation)
        return;
    operation->deleteLater();
    const auto &view = operation->view();
    if (view && view->lastLoadError()) {
        UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Warning,
                                QStringLiteral("The layout could not be read."), unreadableLayoutText(*view->lastLoadError()));
        return;
    }
    if (!success) {
        // A print that made no page says why, as a failure does.
        if (!operation->errorString().isEmpty())
            UserInteraction::inform(mMainWindow, UserInteraction::AlertStyle::Warning,
                                    operation->hadNoPages() ? QStringLiteral("Nothing was printed.")
                                                            : QStringLiteral("The pages could not be printed."),
                                    operation->errorString());
        return;
    }
    tellWhatFellShort(mMainWindow, unprintableFonts(*view), missingPictures(*view));
}

GNAppController::PrintResult GNAppController::printDocumentWithLayout(const GNSetsPrinterLayoutRef &layout,
                                                                      const QString &pdfPath)
{
    // The given layout is loaded even without the chooser's tab.
    return runPanelLessJob(std::make_shared<GNSetsPrinterLayoutRef>(layout), pdfPath);
}

GNAppController::PrintResult GNAppController::printDocumentWithDefaultLayout(const QString &pdfPath)
{
    const auto layout = chooseDefaultLayout();
    if (!layout) {
        // Only scripts print this way: the problem is their answer, and no
        // alert waits for a person.
        PrintResult result;
        result.problem =
            QStringLiteral("One of the default layouts could not be found. Please set the layouts in the preferences.");
        return result;
    }
    return runPanelLessJob(layout, pdfPath);
}

GNAppController::PrintResult GNAppController::runPanelLessJob(const std::shared_ptr<GNSetsPrinterLayoutRef> &layout,
                                                              const QString &pdfPath)
{
    PrintResult result;
    if (isPrinting()) {
        result.problem = kPrintingBusyText;
        return result;
    }
    setPrinting(true);
    const auto done = qScopeGuard([this] {
        mPanelLessOperation.clear();
        mStopPanelLessJob = false;
        setPrinting(false);
    });
    QWidget *window = mMainWindow && mMainWindow->isVisible() ? mMainWindow.data() : nullptr;
    PrintJob job = setUpPrintJob(window, mStopPanelLessJob, layout);
    mPanelLessOperation = job.operation.get();
    if (job.cancelled) {
        result.problem = GNPrinterLayoutPrintOperation::kCancelledText;
        return result;
    }
    if (const auto &error = job.view->lastLoadError()) {
        result.problem = unreadableLayoutText(*error);
        return result;
    }
    if (pdfPath.isEmpty() && !PrintInfo::printerAvailable()) {
        result.problem = QStringLiteral("No printer is available; give a PDF file to print to.");
        return result;
    }
    // A job that would print no page says why, never that it printed.
    if (job.view->numberOfPages() == 0) {
        result.problem = GNPrinterLayoutPrintOperation::nothingPrintedText(*job.view);
        return result;
    }
    if (!pdfPath.isEmpty())
        job.operation->setOutputFileName(pdfPath);
    job.operation->setShowsPrintPanel(false);
    // A long print shows its pages going by over the window, which keeps
    // repainting, and can be stopped there.
    job.operation->setShowsProgressPanel(true);
    if (mStopPanelLessJob)
        job.operation->cancel();
    // A scripted print's reply does not wait for the stopped print to let
    // go of its document.
    job.operation->setWhenCancelled([this] {
        if (const std::function<void()> answer = std::exchange(mAnswerStoppedPrint, {})) {
            mStoppedPrintAnswered = true;
            updateScriptsBusyReason();
            answer();
        }
    });
    result.printed = job.operation->runOperation(window);
    result.pages = job.operation->pagesPrinted();
    if (job.operation->wasCancelled())
        result.problem = GNPrinterLayoutPrintOperation::kCancelledText;
    else if (!result.printed)
        result.problem = job.operation->errorString().isEmpty()
            ? GNPrinterLayoutPrintOperation::nothingPrintedText(*job.view)
            : job.operation->errorString();
    result.skippedFonts = unprintableFonts(*job.view);
    result.missingPictures = missingPictures(*job.view);
    return result;
}

bool GNAppController::isPrinting() const { return mPrinting; }

void GNAppController::setPrinting(bool printing)
{
    mPrinting = printing;
    mStoppedPrintAnswered = false;
    // A scripted print that waited for a stopped one starts next, unless
    // the program quits.
    std::function<void(bool)> next;
    if (!printing && !mQuitAfterPrinting)
        next = std::exchange(mNextPrint, {});
    if (next)
        mPrinting = true;
    updateScriptsBusyReason();
    validateUserInterfaceItems();
    if (next)
        QTimer::singleShot(0, this, [this, next] {
            mPrinting = false;
            next(true);
        });
    // A quit asked for while pages were printed comes now that they are not.
    if (!printing && mQuitAfterPrinting) {
        mQuitAfterPrinting = false;
        if (const std::function<void(bool)> waiting = std::exchange(mNextPrint, {}))
            waiting(false);
        QTimer::singleShot(0, this, &GNAppController::terminate);
    }
}

bool GNAppController::deferQuitWhilePrinting()
{
    GNPrinterLayoutPrintOperation *running = nullptr;
    if (isPrinting() && !mPrintOperation) {
        // A job without the print panel, reading its layout or printing:
        // it stops at once.
        mStopPanelLessJob = true;
        running = mPanelLessOperation;
    } else if (mPrintOperation && mPrintOperation->isPrintingPages()) {
        running = mPrintOperation;
    } else {
        return false;
    }
    if (running)
        running->cancel();
    mQuitAfterPrinting = true;
    return true;
}

// --- Scripting ------------------------------------------------------------

namespace {
const QString kLayoutFilesArgument = QStringLiteral("layoutFiles");
const QString kToFileArgument = QStringLiteral("toFile");

// The PDF file a print command writes to: none, or an absolute path.
QString pdfPathArgument(const ScriptCommand &command)
{
    if (!command.hasArgument(kToFileArgument))
        return QString();
    const QVariant value = command.argument(kToFileArgument);
    const QString path = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        throw ScriptException(ScriptErrorNumber::CantCoerce,
                              QStringLiteral("toFile must be the absolute path of the PDF file to print to."));
    return QDir::cleanPath(path);
}

// The first of the layout files the command names.
QString firstLayoutFileArgument(const ScriptCommand &command)
{
    QVariant value = command.argument(kLayoutFilesArgument);
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        const QVariantList files = value.toList();
        value = files.isEmpty() ? QVariant() : files.first();
    }
    if (!value.isValid())
        throw ScriptException(ScriptErrorNumber::ParameterMissing,
                              QStringLiteral("No layout file was given (layoutFiles)."));
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        throw ScriptException(ScriptErrorNumber::CantCoerce, QStringLiteral("layoutFiles must be a list of paths."));
    return value.toString();
}

QVariant scriptAnswer(const GNAppController::PrintResult &result)
{
    if (!result.problem.isEmpty())
        throw ScriptException(ScriptErrorNumber::HandlerFailed, result.problem);
    QVariantMap answer;
    answer.insert(QStringLiteral("pages"), result.pages);
    answer.insert(QStringLiteral("skipped"), result.skippedFonts);
    answer.insert(QStringLiteral("missingPictures"), result.missingPictures);
    return answer;
}

// Runs a print command's job with no person to answer: whatever the job
// would have asked becomes the script's error.
QVariant unattended(const std::function<GNAppController::PrintResult()> &job)
{
    UnattendedUserInteraction nobody;
    GNAppController::PrintResult result = job();
    nobody.throwIfAsked();
    return scriptAnswer(result);
}
} // namespace

QVariant GNAppController::runScriptedPrint(ScriptCommand &command, std::function<PrintResult()> job)
{
    // One print at a time: another is refused at once, not queued; only
    // one that comes while a print answered as stopped lets go of its
    // document waits for that.
    const bool afterStopped = isPrinting() && mStoppedPrintAnswered && command.canSuspend() && !mNextPrint;
    if (isPrinting() && !afterStopped)
        throw ScriptException(ScriptErrorNumber::HandlerFailed, kPrintingBusyText);
    if (!command.canSuspend())
        return unattended(job);
    // Over D-Bus the call is answered when the print ends, however long it
    // takes, or as soon as it is stopped: the command is suspended and the
    // print starts from the event loop, which keeps turning while it runs.
    // Until it has started, the catalog counts as printing, so nothing
    // changes what it prints.
    const ScriptCommand::Resumption resume = command.suspendExecution();
    auto print = [this, job = std::move(job), resume] {
        auto answered = std::make_shared<bool>(false);
        mAnswerStoppedPrint = [resume, answered] {
            *answered = true;
            resume(ScriptingEngine::perform([]() -> QVariant {
                throw ScriptException(ScriptErrorNumber::HandlerFailed, GNPrinterLayoutPrintOperation::kCancelledText);
            }));
        };
        const ScriptReply reply = ScriptingEngine::perform([&] { return unattended(job); });
        mAnswerStoppedPrint = {};
        if (!*answered)
            resume(reply);
    };
    if (afterStopped) {
        // A quit meanwhile answers it as stopped.
        mNextPrint = [print = std::move(print), resume](bool run) {
            if (run)
                print();
            else
                resume(ScriptingEngine::perform([]() -> QVariant {
                    throw ScriptException(ScriptErrorNumber::HandlerFailed,
                                          GNPrinterLayoutPrintOperation::kCancelledText);
                }));
        };
        return QVariant();
    }
    setPrinting(true);
    QTimer::singleShot(0, this, [this, print = std::move(print)] {
        setPrinting(false);
        print();
    });
    return QVariant();
}

void GNAppController::installPrintScriptCommands(ScriptableApplication &application)
{
    // printWithLayout {layoutFiles: [path, ...], toFile: path}: prints the
    // selection through the first layout file, without panels.
    application.addCommand(QStringLiteral("printWithLayout"), [this](ScriptCommand &command) {
        const QString pdfPath = pdfPathArgument(command);
        GNSetsPrinterLayoutRef layout;
        layout.setPath(firstLayoutFileArgument(command));
        return runScriptedPrint(command, [this, layout, pdfPath] { return printDocumentWithLayout(layout, pdfPath); });
    });
    // printWithDefaultLayout {toFile: path}: the same through the default
    // layout of the preferences.
    application.addCommand(QStringLiteral("printWithDefaultLayout"), [this](ScriptCommand &command) {
        const QString pdfPath = pdfPathArgument(command);
        return runScriptedPrint(command, [this, pdfPath] { return printDocumentWithDefaultLayout(pdfPath); });
    });
}
