#include "editor/Inspectors/PW_ImageInspector.h"

#include "editor/Inspectors/PW_InspectorControls.h"
#include "layout/Fields/GNPrintPagewrightImage.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_PW_ImageInspector.h"

#include <QFileInfo>

PW_ImageInspector &PW_ImageInspector::sharedInstance()
{
    static auto *instance = new PW_ImageInspector;
    return *instance;
}

PW_ImageInspector::PW_ImageInspector() : mUi(std::make_unique<Ui::PW_ImageInspector>())
{
    auto *view = new QWidget;
    mUi->setupUi(view);
    using C = PW_InspectorControls;
    const auto image = [this] { return std::dynamic_pointer_cast<GNPrintPagewrightImage>(fieldBeingInspected()); };
    connect(mUi->mChooseImageButton, &QPushButton::clicked, this, &PW_ImageInspector::chooseImageAction);
    C::connectCheck(mUi->mStoreFileReferenceCheckbox, [image](bool on) {
        if (auto field = image()) {
            field->setStoreFileReference(on);
            field->noteChangeWithoutUndo();
        }
    });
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
    const auto field = std::dynamic_pointer_cast<GNPrintPagewrightImage>(fieldBeingInspected());
    if (files.isEmpty() || !field)
        return;
    const QString path = files.first();
    {
        const UndoGroup group(field->undoManager());
        field->setImagePath(path);
        field->noteChangeWithoutUndo();
        if (field->imageScalingMethod() == 1)
            field->makeNaturalSize();
        else if (field->imageScalingMethod() == 2)
            field->fitImageToBounds();
    }
    mUi->mImageNameLabel->setText(QFileInfo(path).fileName());
}

void PW_ImageInspector::updateInspectorUI()
{
    using C = PW_InspectorControls;
    const auto field = fieldBeingInspected();
    if (!field) {
        C::mixCheck(mUi->mStoreFileReferenceCheckbox);
        C::clearPair(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper);
        C::clearPair(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper);
        C::clearPair(mUi->mRotationTextField, mUi->mRotationStepper);
        return;
    }
    const auto image = std::dynamic_pointer_cast<GNPrintPagewrightImage>(field);
    if (!image)
        return;
    C::showCheck(mUi->mStoreFileReferenceCheckbox, image->storeFileReference());
    C::showInteger(mUi->mHorizontalScaleTextField, mUi->mHorizontalScaleStepper, image->horizontalScale());
    C::showInteger(mUi->mVerticalScaleTextField, mUi->mVerticalScaleStepper, image->verticalScale());
    C::showInteger(mUi->mRotationTextField, mUi->mRotationStepper, image->rotation());
    QRadioButton *const rows[] = {mUi->mFitFrameToContentRadio, mUi->mFitContentToFrameRadio, mUi->mCustomScaleRadio};
    const int method = image->imageScalingMethod();
    if (method >= 1 && method <= 3)
        rows[method - 1]->setChecked(true);
}
