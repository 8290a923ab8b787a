/*
 * Edits a picture field: its file, scaling, mirroring and rotation. Simple controls write straight
 * to the inspected field, but a chosen file goes through givePicture, which takes it at once or
 * queues it until it can be read. A queued choice has a token that names its temporary undo step,
 * and a table by field lets a newer choice cancel it. When the picture arrives, that step is
 * replaced by the real change and the pane is refreshed if it still shows the field.
 */
#include "editor/Panes/PW_ImageInspector.h"

#include "editor/Documents/GNPrintPagewrightDocument.h"
#include "editor/Panes/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Pictures/GNLayoutPictureQueue.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "platform/Foundation/UndoManager.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_PW_ImageInspector.h"

#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

PW_ImageInspector &PW_ImageInspector::sharedInstance()
{
    static auto *instance = new PW_ImageInspector;
    return *instance;
}

PW_ImageInspector::PW_ImageInspector() : mUi(std::make_unique<Ui::PW_ImageInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    // Under the file's name, why its picture is not shown.
    mProblemLabel = new QLabel;
    mProblemLabel->setObjectName(QStringLiteral("mImageProblemLabel"));
    mProblemLabel->setWordWrap(true);
    mProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = mProblemLabel->palette();
    palette.setColor(QPalette::WindowText, QColor(0xb0, 0x10, 0x10));
    mProblemLabel->setPalette(palette);
    // Room for three lines, kept whether or not there is something to say,
    // so the panel has it from the start.
    mProblemLabel->setMinimumHeight(3 * mProblemLabel->fontMetrics().lineSpacing());
    mProblemLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *nameBox = new QWidget;
    auto *nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(2);
    // replaceWidget hands back the layout item of the label it took out, which the caller must
    // delete. The label itself survives and is put into the new box next.
    delete mUi->grid->replaceWidget(mUi->mImageNameLabel, nameBox);
    nameLayout->addWidget(mUi->mImageNameLabel);
    nameLayout->addWidget(mProblemLabel);
    using C = PW_InspectorControls;
    const auto image = [this] { return std::dynamic_pointer_cast<GNPrintPagewrightImage>(fieldBeingInspected()); };
    connect(mUi->mChooseImageButton, &QPushButton::clicked, this, &PW_ImageInspector::chooseImageAction);
    C::connectCheck(mUi->mStoreFileReferenceCheckbox, [image](bool on) {
        if (auto field = image()) {
            field->setStoreFileReference(on);
            field->noteChangeWithoutUndo();
        }
    });
    // The radios use clicked, which Qt does not emit for setChecked, so updateInspectorUI can
    // select a row without resizing the frame or the picture.
    connect(mUi->mFitFrameToContentRadio, &QRadioButton::clicked, this, [image] {
        if (auto field = image()) {
            field->setImageScalingMethod(1);
            field->makeNaturalSize();
        }
    });
    connect(mUi->mFitContentToFrameRadio, &QRadioButton::clicked, this, [image] {
        if (auto field = image()) {
            field->setImageScalingMethod(2);
            field->fitImageToBounds();
        }
    });
    connect(mUi->mCustomScaleRadio, &QRadioButton::clicked, this, [image] {
        if (auto field = image())
            field->setImageScalingMethod(3);
    });
    C::connectIntegerPair(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper, showingKept<int>([image](int percent) {
        if (auto field = image())
            field->setHorizontalScale(percent);
    }));
    C::connectIntegerPair(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper, showingKept<int>([image](int percent) {
        if (auto field = image())
            field->setVerticalScale(percent);
    }));
    connect(mUi->mFlipHorizontalButton, &QPushButton::clicked, this, [image] {
        if (auto field = image())
            field->setFlippedHorizontally(!field->flippedHorizontally());
    });
    connect(mUi->mFlipVerticalButton, &QPushButton::clicked, this, [image] {
        if (auto field = image())
            field->setFlippedVertically(!field->flippedVertically());
    });
    C::connectIntegerPair(mUi->mRotationTextField, mUi->mRotationStepper, showingKept<int>([image](int degrees) {
        if (auto field = image())
            field->setRotation(degrees);
    }));
    setBaseView(view);
}

PW_ImageInspector::~PW_ImageInspector() = default;

namespace {
// Takes the picture of the file chosen, the frame fitted as the scaling
// method says, as one undo step; false, nothing changed, while its PDF's
// check or its pixels' decoding is left to the pictures read later (asked
// for meanwhile).
bool takeChosenPicture(GNPrintPagewrightImage &field, const QString &path, const QString &recorded)
{
    // Opened before the path is set, so that the path and any change of the frame fall into one
    // group.
    const UndoGroup group(field.undoManager());
    if (!field.setImagePath(path, recorded))
        return false;
    field.noteChangeWithoutUndo();
    // Method 1 fits the frame to the picture and 2 the picture to the frame; with 3, the custom
    // scale, neither is adjusted.
    if (field.imageScalingMethod() == 1)
        field.makeNaturalSize();
    else if (field.imageScalingMethod() == 2)
        field.fitImageToBounds();
    return true;
}

// The undo step of each field's choice still being read, by the field.
QHash<const void *, std::weak_ptr<void>> &choicesBeingRead()
{
    // The key is a bare address and the value weak, so an entry keeps neither field nor token
    // alive. An entry left behind after its token is gone locks to null and counts as no choice.
    static QHash<const void *, std::weak_ptr<void>> choices;
    return choices;
}
} // namespace

void PW_ImageInspector::chooseImageAction()
{
    UserInteraction::FilesRequest request;
    request.message = tr("Please choose an image file.");
    request.allowsMultipleSelection = false;
    const QStringList files = UserInteraction::current().chooseFiles(mBaseView ? mBaseView->window() : nullptr, request);
    // Looked up after the file dialog has closed, so the picture goes to the field inspected then.
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightImage>(fieldBeingInspected());
    if (files.isEmpty() || !field)
        return;
    const QString path = files.first();
    // The user's own choice: shown from wherever it lies, after every
    // reopen; read now from the file recorded, as it will be then.
    const QString recorded = GNChosenPictureFiles::noteChosen(path);
    givePicture(field, path, recorded);
    // Taken from the path chosen, not from the field, whose own path may still be the old one
    // while the reading waits.
    mUi->mImageNameLabel->setText(QFileInfo(path).fileName());
    showProblem(*field);
}

void PW_ImageInspector::givePicture(const std::shared_ptr<GNPrintPagewrightImage> &field, const QString &path,
                               const QString &recorded)
{
    const auto document = std::dynamic_pointer_cast<GNPrintPagewrightDocument>(field->document());
    UndoManager *const undo = field->undoManager();
    // A choice still being read gives way: its reading ended, its step gone.
    if (const auto earlier = choicesBeingRead().take(field.get()).lock()) {
        if (document)
            document->stopReadingPictureOf(field.get());
        if (undo)
            undo->removeAllActionsWithTarget(earlier.get());
    }
    field->setChosenPictureBeingRead({});
    // Without a document there is nothing to queue the reading on, so the picture is tried once,
    // here.
    if (!document) {
        takeChosenPicture(*field, path, recorded);
        return;
    }
    // Names the choice's undo step, taken off once the picture is read.
    const auto choice = std::make_shared<char>();
    // The queued step and the undo calls can outlast the field, so they hold it weakly and do
    // nothing once it is gone.
    const std::weak_ptr<GNPrintPagewrightImage> weak = field;
    bool taken = true;
    // The callback writes to locals by reference and taken is tested right after, so it has to run
    // before this call returns.
    document->readPicturesLaterWhile([&] {
        taken = takeChosenPicture(*field, path, recorded);
        const auto queue = GNLayoutPictureQueue::collecting();
        // With no queue collecting, nothing can be retried, so taken is set to true to skip the
        // undo step registered further down.
        if (taken || !queue) {
            taken = true;
            return;
        }
        // The step's end, read or not (removed, dropped), ends the field's
        // reading.
        const std::shared_ptr<void> reading(nullptr, [weak](void *) {
            if (const auto left = weak.lock())
                left->setChosenPictureBeingRead({});
        });
        field->setChosenPictureBeingRead(QFileInfo(path).fileName());
        queue->add(
            [weak, path, recorded, choice, reading] {
                const auto read = weak.lock();
                if (!read)
                    return true;
                // False means the picture still cannot be taken, so the bookkeeping below is left
                // for a later try.
                if (!takeChosenPicture(*read, path, recorded))
                    return false;
                read->setChosenPictureBeingRead({});
                choicesBeingRead().remove(read.get());
                // takeChosenPicture has its own undo group by now, so the temporary step, found by
                // the token's address, is withdrawn. Otherwise one choice would leave two steps to
                // undo.
                if (UndoManager *const manager = read->undoManager())
                    manager->removeAllActionsWithTarget(choice.get());
                showGiven(read);
                return true;
            },
            field.get());
    });
    if (taken)
        return;
    choicesBeingRead().insert(field.get(), choice);
    if (!undo)
        return;
    // Undone meanwhile: the reading ends, the field as it was; redone: the
    // picture is chosen again.
    const UndoGroup group(undo);
    // The closure holds the token strongly, so the token lives as long as this step does. The weak
    // entry in the table depends on that when a later choice looks for it.
    undo->registerCall(choice.get(), [weak, path, recorded, choice] {
        const auto field = weak.lock();
        if (!field)
            return;
        choicesBeingRead().remove(field.get());
        if (const auto document = std::dynamic_pointer_cast<GNPrintPagewrightDocument>(field->document()))
            document->stopReadingPictureOf(field.get());
        field->setChosenPictureBeingRead({});
        // Registered while the undo is running, so it becomes the redo. It does not use the token
        // as target, since redoing goes through givePicture, which makes a new one.
        if (UndoManager *const manager = field->undoManager())
            manager->registerCall(nullptr, [weak, path, recorded] {
                if (const auto field = weak.lock()) {
                    givePicture(field, path, recorded);
                    showGiven(field);
                }
            });
    });
}

void PW_ImageInspector::showGiven(const std::shared_ptr<GNPrintPagewrightImage> &field)
{
    PW_ImageInspector &pane = sharedInstance();
    // The selection may have moved on during the reading, so the pane is refreshed only if it
    // still shows this field.
    if (pane.fieldBeingInspected() == field)
        pane.updateInspectorUI();
}

void PW_ImageInspector::showProblem(const GNPrintPagewrightImage &image)
{
    // Said short, in the pane's width; the whole reason in the tooltip.
    const QString problem = image.imageError();
    // The cases are tried in order, the outside-folder one before the text of the error is
    // searched. Any other error has the full path cut to the file's name, so "/a/b/pic.png" is
    // shown as "pic.png".
    QString shown = problem;
    if (problem.isEmpty())
        shown.clear();
    else if (image.isPictureOutsideFolder())
        shown = tr("Not shown: it is outside the layout's folder. Choose it again to show it.");
    else if (problem.contains(QLatin1String("is not there")))
        shown = tr("Not found: the file is not there.");
    else if (!image.imagePath().isEmpty())
        shown = QString(problem).replace(image.imagePath(), QFileInfo(image.imagePath()).fileName());
    mProblemLabel->setText(shown);
    mProblemLabel->setToolTip(problem);
}

void PW_ImageInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    // The file name, radios and buttons are not reset here; only the problem text, the reference
    // box and the number pairs are.
    if (!field) {
        mProblemLabel->clear();
        mProblemLabel->setToolTip({});
        C::mixCheck(mUi->mStoreFileReferenceCheckbox);
        C::clearPair(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper);
        C::clearPair(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper);
        C::clearPair(mUi->mRotationTextField, mUi->mRotationStepper);
        return;
    }
    const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
    if (!image)
        return;
    // With an empty path the label keeps its text, which may be the name of a file just chosen and
    // still being read.
    if (!image->imagePath().isEmpty())
        mUi->mImageNameLabel->setText(QFileInfo(image->imagePath()).fileName());
    showProblem(*image);
    C::showCheck(mUi->mStoreFileReferenceCheckbox, image->storeFileReference());
    C::showInteger(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper, image->horizontalScale());
    C::showInteger(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper, image->verticalScale());
    C::showInteger(mUi->mRotationTextField, mUi->mRotationStepper, image->rotation());
    QRadioButton *const rows[] = {mUi->mFitFrameToContentRadio, mUi->mFitContentToFrameRadio, mUi->mCustomScaleRadio};
    const int method = image->imageScalingMethod();
    // Methods count from 1 and the array from 0, so method 2 checks rows[1]. A value outside 1 to
    // 3 leaves the radios as they are.
    if (method >= 1 && method <= 3)
        rows[method - 1]->setChecked(true);
}
