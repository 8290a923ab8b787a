/*
 * Edits the default page size and margins, and keeps a paper popup in step with the size. Choosing
 * a paper writes its width and height into the fields and steppers; editing the size looks up the
 * matching paper and selects it, or "Custom". loadWindow has to come before bindControls, which
 * uses the widgets it creates.
 */
#include "editor/Preferences/GNPrintPagewrightGeneralPreferences.h"

#include "ui_GNPrintPagewrightGeneralPreferences.h"

#include <QSignalBlocker>

const QStringList &GNPrintPagewrightGeneralPreferences::paperSizeLabels()
{
    static const QStringList labels{QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("Tabloid"),
                                    QStringLiteral("Custom")};
    return labels;
}

QSize GNPrintPagewrightGeneralPreferences::paperSize(int index)
{
    // Width by height in points, in the order of the first three labels: Letter is 8.5 by 11
    // inches, which at 72 points an inch gives 612 by 792.
    static const QSize sizes[] = {QSize(612, 792), QSize(612, 1008), QSize(792, 1224)};
    // A default QSize counts as empty, which is how callers recognise "Custom" and any index out
    // of range.
    return index >= 0 && index < 3 ? sizes[index] : QSize();
}

int GNPrintPagewrightGeneralPreferences::paperSizeIndex(const QSize &size)
{
    // The match is exact and minds orientation: 612 by 1008 gives 1, but 1008 by 612 falls through
    // to 3.
    for (int index = 0; index < 3; ++index)
        if (paperSize(index) == size)
            return index;
    return 3;
}

GNPrintPagewrightGeneralPreferences::GNPrintPagewrightGeneralPreferences(QObject *parent)
    : GNPrintPagewrightPreferencePane(parent)
{
}

GNPrintPagewrightGeneralPreferences::~GNPrintPagewrightGeneralPreferences() = default;

QWidget *GNPrintPagewrightGeneralPreferences::loadWindow()
{
    mUi = std::make_unique<Ui::GNPrintPagewrightGeneralPreferences>();
    auto *window = new QWidget();
    mUi->setupUi(window);
    mUi->mDefaultPaperSizesPopupButton->addItems(paperSizeLabels());
    // The activated signal comes only from a user's choice, so selecting an entry in code does not
    // write the size fields again.
    connect(mUi->mDefaultPaperSizesPopupButton, &QComboBox::activated, this,
            &GNPrintPagewrightGeneralPreferences::defaultPaperSizesPopupAction);
    for (QLineEdit *field : {mUi->mDefaultDocumentWidthTextField, mUi->mDefaultDocumentHeightTextField})
        connect(field, &QLineEdit::editingFinished, this,
                &GNPrintPagewrightGeneralPreferences::updatePageSizePopupBasedOnSizeFields);
    for (QSpinBox *stepper : {mUi->mDefaultDocumentWidthStepper, mUi->mDefaultDocumentHeightStepper})
        connect(stepper, &QSpinBox::valueChanged, this,
                &GNPrintPagewrightGeneralPreferences::updatePageSizePopupBasedOnSizeFields);
    return window;
}

void GNPrintPagewrightGeneralPreferences::bindControls()
{
    bindInteger(QStringLiteral("Pagewright_Document_DefaultWidth"), mUi->mDefaultDocumentWidthTextField,
                mUi->mDefaultDocumentWidthStepper);
    bindInteger(QStringLiteral("Pagewright_Document_DefaultHeight"), mUi->mDefaultDocumentHeightTextField,
                mUi->mDefaultDocumentHeightStepper);
    bindInteger(QStringLiteral("Pagewright_Document_TopMargin"), mUi->mDefaultDocumentTopMarginTextField,
                mUi->mDefaultDocumentTopMarginStepper);
    bindInteger(QStringLiteral("Pagewright_Document_BottomMargin"), mUi->mDefaultDocumentBottomMarginTextField,
                mUi->mDefaultDocumentBottomMarginStepper);
    bindInteger(QStringLiteral("Pagewright_Document_LeftMargin"), mUi->mDefaultDocumentLeftMarginTextField,
                mUi->mDefaultDocumentLeftMarginStepper);
    bindInteger(QStringLiteral("Pagewright_Document_RightMargin"), mUi->mDefaultDocumentRightMarginTextField,
                mUi->mDefaultDocumentRightMarginStepper);
}

void GNPrintPagewrightGeneralPreferences::defaultPaperSizesPopupAction(int index)
{
    const QSize size = paperSize(index);
    if (size.isEmpty())
        return; // "Custom" leaves the fields as they are
    mUi->mDefaultDocumentWidthTextField->setText(integerText(size.width()));
    mUi->mDefaultDocumentHeightTextField->setText(integerText(size.height()));
    // While blocked, the steppers emit no valueChanged, so no slot runs with one of them updated
    // and the other still old. The blockers end with the function.
    const QSignalBlocker width(mUi->mDefaultDocumentWidthStepper);
    const QSignalBlocker height(mUi->mDefaultDocumentHeightStepper);
    mUi->mDefaultDocumentWidthStepper->setValue(size.width());
    mUi->mDefaultDocumentHeightStepper->setValue(size.height());
}

void GNPrintPagewrightGeneralPreferences::updatePageSizePopupBasedOnSizeFields()
{
    // The widgets do not exist until loadWindow has run.
    if (!mUi)
        return;
    // Text that is not a whole number reads as 0, so an empty width beside a height of 792 selects
    // "Custom".
    const QSize size(mUi->mDefaultDocumentWidthTextField->text().trimmed().toInt(),
                     mUi->mDefaultDocumentHeightTextField->text().trimmed().toInt());
    mUi->mDefaultPaperSizesPopupButton->setCurrentIndex(paperSizeIndex(size));
}
