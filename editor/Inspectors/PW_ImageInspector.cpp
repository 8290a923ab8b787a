/*
 * Ties the controls of the image pane to the picture field being inspected, in both directions.
 * The constructor loads the form and connects the controls to handlers that look the field up when
 * they fire, so one shared pane serves whichever field is current. updateInspectorUI carries
 * values the other way, from field to controls. chooseImageAction changes the field first and then
 * refreshes the file name and problem text itself.
 */
#include "editor/Inspectors/PW_ImageInspector.h"

#include "editor/Inspectors/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "layout/Preferences/GNChosenPictureFiles.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_PW_ImageInspector.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

PW_ImageInspector &PW_ImageInspector::sharedInstance()
{
    // Held by pointer and never deleted, so no widget is destroyed at exit after the application
    // object is gone. The first call needs an existing QApplication, since it creates widgets.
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
    mProblemLabel->hide();
    auto *nameBox = new QWidget;
    auto *nameLayout = new QVBoxLayout(nameBox);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(2);
    // replaceWidget hands back the layout item that held the name label, and the caller owns it,
    // hence the delete. The label itself survives and moves into nameBox, with the problem label
    // below it.
    delete mUi->grid->replaceWidget(mUi->mImageNameLabel, nameBox);
    nameLayout->addWidget(mUi->mImageNameLabel);
    nameLayout->addWidget(mProblemLabel);
    using C = PW_InspectorControls;
    // Null when there is no inspected field or it is of another kind; the handlers using it test
    // for that and then do nothing.
    const auto image = [this] { return std::dynamic_pointer_cast<GNPrintPagewrightImage>(fieldBeingInspected()); };
    connect(mUi->mChooseImageButton, &QPushButton::clicked, this, &PW_ImageInspector::chooseImageAction);
    C::connectCheck(mUi->mStoreFileReferenceCheckbox, [image](bool on) {
        if (auto field = image()) {
            field->setStoreFileReference(on);
            field->noteChangeWithoutUndo();
        }
    });
    // clicked is not emitted by setChecked, so updateInspectorUI can set these radio buttons
    // without starting a resize or a fit.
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
    C::connectIntegerPair(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper, [image](int percent) {
        if (auto field = image())
            field->setHorizontalScale(percent);
    });
    C::connectIntegerPair(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper, [image](int percent) {
        if (auto field = image())
            field->setVerticalScale(percent);
    });
    connect(mUi->mFlipHorizontalButton, &QPushButton::clicked, this, [image] {
        if (auto field = image())
            field->setFlippedHorizontally(!field->flippedHorizontally());
    });
    connect(mUi->mFlipVerticalButton, &QPushButton::clicked, this, [image] {
        if (auto field = image())
            field->setFlippedVertically(!field->flippedVertically());
    });
    C::connectIntegerPair(mUi->mRotationTextField, mUi->mRotationStepper, [image](int degrees) {
        if (auto field = image())
            field->setRotation(degrees);
    });
    setBaseView(view);
}

PW_ImageInspector::~PW_ImageInspector() = default;

void PW_ImageInspector::chooseImageAction()
{
    UserInteraction::FilesRequest request;
    request.message = tr("Please choose an image file.");
    request.allowsMultipleSelection = false;
    const QStringList files = UserInteraction::current().chooseFiles(mBaseView ? mBaseView->window() : nullptr, request);
    // The field is looked up after the chooser closes, so the file goes to the field inspected at
    // that moment. A cancelled chooser, or no picture field, changes nothing.
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightImage>(fieldBeingInspected());
    if (files.isEmpty() || !field)
        return;
    const QString path = files.first();
    // The user's own choice: shown from wherever it lies, after every reopen.
    GNChosenPictureFiles::noteChosen(path);
    {
        // The braces bound the group: the new path and the refit after it fall inside, and it
        // closes before the labels are refreshed.
        const UndoGroup group(field->undoManager());
        field->setImagePath(path);
        field->noteChangeWithoutUndo();
        // The new picture may have another size, so the stored method is applied again: 1 asks for
        // the natural size, 2 for a fit to the bounds, and with 3 neither runs.
        if (field->imageScalingMethod() == 1)
            field->makeNaturalSize();
        else if (field->imageScalingMethod() == 2)
            field->fitImageToBounds();
    }
    mUi->mImageNameLabel->setText(QFileInfo(path).fileName());
    showProblem(field->imageError());
}

void PW_ImageInspector::showProblem(const QString &problem)
{
    mProblemLabel->setText(problem);
    mProblemLabel->setVisible(!problem.isEmpty());
}

void PW_ImageInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    if (!field) {
        showProblem({});
        C::mixCheck(mUi->mStoreFileReferenceCheckbox);
        C::clearPair(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper);
        C::clearPair(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper);
        C::clearPair(mUi->mRotationTextField, mUi->mRotationStepper);
        return;
    }
    const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
    if (!image)
        return;
    if (!image->imagePath().isEmpty())
        mUi->mImageNameLabel->setText(QFileInfo(image->imagePath()).fileName());
    showProblem(image->imageError());
    C::showCheck(mUi->mStoreFileReferenceCheckbox, image->storeFileReference());
    C::showInteger(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper, image->horizontalScale());
    C::showInteger(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper, image->verticalScale());
    C::showInteger(mUi->mRotationTextField, mUi->mRotationStepper, image->rotation());
    QRadioButton *const rows[] = {mUi->mFitFrameToContentRadio, mUi->mFitContentToFrameRadio, mUi->mCustomScaleRadio};
    const int method = image->imageScalingMethod();
    // Methods 1 to 3 map to rows 0 to 2, so 2 checks rows[1], the fit-content button. The range
    // test keeps other values from indexing outside the array; the buttons then stay as they are.
    if (method >= 1 && method <= 3)
        rows[method - 1]->setChecked(true);
}
