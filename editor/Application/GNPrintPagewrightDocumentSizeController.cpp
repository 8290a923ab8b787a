/*
 * Runs the new-document size dialog around a set of remembered numbers. The constructor loads them
 * from the preferences, prepareDialog copies them into a fresh form, and only OK copies the form
 * back, so they carry over to the next dialog on the same controller. While the dialog is open,
 * the size pop-up and the width and height fields keep each other in step through signals.
 */
#include "editor/Application/GNPrintPagewrightDocumentSizeController.h"

#include "ui_PW_NewLayoutDocumentSize.h"

#include "layout/Preferences/GNPrintPagewrightPreferences.h"

#include <QDialog>

// The order must match kPaperSizes, since a pop-up index is also a table index. "Custom" stays
// last, one past the table's end.
const QStringList GNPrintPagewrightDocumentSizeController::kPaperSizeLabels = {
    QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("Tabloid"), QStringLiteral("Custom")};

namespace {

const QSize kPaperSizes[] = {{612, 792}, {612, 1008}, {792, 1224}};

int preference(const char *key)
{
    return GNPrintPagewrightPreferences::integerForKey(QString::fromLatin1(key));
}

} // namespace

// The instance is created on first use and never deleted, so the remembered values last as long as
// the process.
GNPrintPagewrightDocumentSizeController *GNPrintPagewrightDocumentSizeController::sharedDocumentSizeController()
{
    static auto *shared = new GNPrintPagewrightDocumentSizeController;
    return shared;
}

GNPrintPagewrightDocumentSizeController::GNPrintPagewrightDocumentSizeController()
{
    // A new document starts from the page-size preferences.
    mWidth = preference("Pagewright_Document_DefaultWidth");
    mHeight = preference("Pagewright_Document_DefaultHeight");
    mTopMargin = preference("Pagewright_Document_TopMargin");
    mBottomMargin = preference("Pagewright_Document_BottomMargin");
    mLeftMargin = preference("Pagewright_Document_LeftMargin");
    mRightMargin = preference("Pagewright_Document_RightMargin");
    // One bad dimension replaces both: a stored 0 by 1008 becomes 612 by 792, not 612 by 1008. The
    // margins are not checked.
    if (mWidth < 1 || mHeight < 1) {
        mWidth = 612;
        mHeight = 792;
    }
}

GNPrintPagewrightDocumentSizeController::~GNPrintPagewrightDocumentSizeController() = default;

// The match is exact and depends on orientation: 792 by 1224 gives 2, but 1224 by 792 gives 3,
// Custom.
int GNPrintPagewrightDocumentSizeController::paperIndexForSize(int width, int height)
{
    for (int i = 0; i < 3; ++i) {
        if (kPaperSizes[i] == QSize(width, height))
            return i;
    }
    return 3;
}

std::optional<QSize> GNPrintPagewrightDocumentSizeController::sizeForPaperIndex(int index)
{
    if (index < 0 || index >= 3)
        return std::nullopt;
    return kPaperSizes[index];
}

QDialog *GNPrintPagewrightDocumentSizeController::prepareDialog(QWidget *parent)
{
    mDialog = std::make_unique<QDialog>(parent);
    mUi = std::make_unique<Ui::PW_NewLayoutDocumentSize>();
    mUi->setupUi(mDialog.get());
    // The fields are filled before the signals are connected, so no slot runs yet; the pop-up
    // therefore needs the explicit update below.
    mUi->mWidthEditField->setValue(mWidth);
    mUi->mHeightEditField->setValue(mHeight);
    mUi->mTopMarginEditField->setValue(mTopMargin);
    mUi->mBottomMarginEditField->setValue(mBottomMargin);
    mUi->mLeftMarginEditField->setValue(mLeftMargin);
    mUi->mRightMarginEditField->setValue(mRightMargin);
    mUi->mPageSizePopupButton->addItems(kPaperSizeLabels);
    updatePageSizePopupBasedOnSizeFields();
    // activated fires only on a person's choice, not on setCurrentIndex, so updating the pop-up
    // from the fields does not write back into them.
    connect(mUi->mPageSizePopupButton, &QComboBox::activated, this,
            &GNPrintPagewrightDocumentSizeController::handlePageSizePopupSelection);
    connect(mUi->mWidthEditField, &QSpinBox::valueChanged, this,
            &GNPrintPagewrightDocumentSizeController::updatePageSizePopupBasedOnSizeFields);
    connect(mUi->mHeightEditField, &QSpinBox::valueChanged, this,
            &GNPrintPagewrightDocumentSizeController::updatePageSizePopupBasedOnSizeFields);
    connect(mUi->mOKButton, &QPushButton::clicked, this, &GNPrintPagewrightDocumentSizeController::doOKButton);
    connect(mUi->mCancelButton, &QPushButton::clicked, this, &GNPrintPagewrightDocumentSizeController::doCancelButton);
    // Covers closing by Escape or the title bar, which bypasses the Cancel button.
    connect(mDialog.get(), &QDialog::rejected, this, [this] { mDialogResult = Cancelled; });
    // Clears an OK left from an earlier run.
    mDialogResult = Cancelled;
    return mDialog.get();
}

int GNPrintPagewrightDocumentSizeController::doNewDocumentSizeDialog(QWidget *parent)
{
    // exec()'s own return value is ignored because its codes differ: QDialog::Accepted is 1, while
    // OK here is 0.
    prepareDialog(parent)->exec();
    return mDialogResult;
}

void GNPrintPagewrightDocumentSizeController::readFields()
{
    mWidth = mUi->mWidthEditField->value();
    mHeight = mUi->mHeightEditField->value();
    mTopMargin = mUi->mTopMarginEditField->value();
    mBottomMargin = mUi->mBottomMarginEditField->value();
    mLeftMargin = mUi->mLeftMarginEditField->value();
    mRightMargin = mUi->mRightMarginEditField->value();
}

void GNPrintPagewrightDocumentSizeController::doOKButton()
{
    if (mUi) {
        // A value typed but not yet committed counts.
        for (QSpinBox *box : mDialog->findChildren<QSpinBox *>())
            box->interpretText();
        readFields();
    }
    mDialogResult = OK;
    if (mDialog)
        mDialog->done(QDialog::Accepted);
}

void GNPrintPagewrightDocumentSizeController::doCancelButton()
{
    // The remembered values stay as they were.
    mDialogResult = Cancelled;
    if (mDialog)
        mDialog->done(QDialog::Rejected);
}

void GNPrintPagewrightDocumentSizeController::handlePageSizePopupSelection(int index)
{
    const auto size = sizeForPaperIndex(index);
    if (!size || !mUi)
        return;
    // Without the blockers, going from Letter to Tabloid would pass through 792 by 792 after the
    // width is set, flipping the pop-up to Custom until the height followed.
    const QSignalBlocker w(mUi->mWidthEditField);
    const QSignalBlocker h(mUi->mHeightEditField);
    mUi->mWidthEditField->setValue(size->width());
    mUi->mHeightEditField->setValue(size->height());
}

void GNPrintPagewrightDocumentSizeController::updatePageSizePopupBasedOnSizeFields()
{
    if (!mUi)
        return;
    mUi->mPageSizePopupButton->setCurrentIndex(
        paperIndexForSize(mUi->mWidthEditField->value(), mUi->mHeightEditField->value()));
}
