#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class QDialog;
namespace Ui {
class PW_NewLayoutDocumentSize;
}

// The dialog that asks for the page size and margins of a new document
// ("PW_NewLayoutDocumentSize"). The values start from the layout
// preferences and persist from one run to the next; Cancel keeps them as
// they were. The size pop-up offers "Letter", "Legal", "Tabloid" and
// "Custom", and follows the width and height typed.
class GNPrintPagewrightDocumentSizeController : public QObject
{
    Q_OBJECT
public:
    static const QStringList kPaperSizeLabels;
    enum Result { OK = 0, Cancelled = 1 };

    static GNPrintPagewrightDocumentSizeController *sharedDocumentSizeController();
    GNPrintPagewrightDocumentSizeController();
    ~GNPrintPagewrightDocumentSizeController() override;

    // The pop-up entry of a size: 0 Letter, 1 Legal, 2 Tabloid, 3 Custom.
    static int paperIndexForSize(int width, int height);
    // The size of an entry; nothing for "Custom".
    static std::optional<QSize> sizeForPaperIndex(int index);

    // Runs the dialog modally; answers the result.
    int doNewDocumentSizeDialog(QWidget *parent = nullptr);
    // A fresh dialog filled with the remembered values (not shown); the
    // controller owns it until the next run. Tests drive it directly.
    QDialog *prepareDialog(QWidget *parent = nullptr);
    QDialog *dialog() const { return mDialog.get(); }
    Ui::PW_NewLayoutDocumentSize *ui() const { return mUi.get(); }
    void doOKButton();
    void doCancelButton();
    void handlePageSizePopupSelection(int index);
    void updatePageSizePopupBasedOnSizeFields();

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int topMargin() const { return mTopMargin; }
    int bottomMargin() const { return mBottomMargin; }
    int leftMargin() const { return mLeftMargin; }
    int rightMargin() const { return mRightMargin; }
    int result() const { return mDialogResult; }

private:
    void readFields();

    std::unique_ptr<QDialog> mDialog;
    std::unique_ptr<Ui::PW_NewLayoutDocumentSize> mUi;
    int mWidth = 612;
    int mHeight = 792;
    int mTopMargin = 36;
    int mBottomMargin = 36;
    int mLeftMargin = 36;
    int mRightMargin = 36;
    int mDialogResult = Cancelled;
};
