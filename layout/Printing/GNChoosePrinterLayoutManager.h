#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTableWidget>

class GNPrinterLayoutPrintingView;
class GNSetsPrinterLayoutRef;

// The print panel's layout chooser, one for the run: the list of known
// layouts (saved in the user defaults under "PrintLayouts", or at first the
// layouts shipped in the program's resource folder), the accessory view of
// the print panel with its layouts pop-up, printing once through a layout
// file that is not in the list, and the small panel that edits the list.
//
// Pop-up items 0 and 1 come from the interface file ("Choose a Layout" and
// "Other Layout…"); item k from 2 on stands for layout k − 2.
class GNChoosePrinterLayoutManager : public QObject
{
    Q_OBJECT
public:
    using LayoutList = QList<std::shared_ptr<GNSetsPrinterLayoutRef>>;

    static inline const QString kPrintLayoutsKey = QStringLiteral("PrintLayouts");
    static inline const QString kDisplayNameKey = QStringLiteral("displayName");
    static inline const QString kFilePathKey = QStringLiteral("filePath");
    static inline const QString kLayoutListChangedNotification = QStringLiteral("LayoutListChanged");
    static inline const QString kLayoutExtension = QStringLiteral("gnly");

    static GNChoosePrinterLayoutManager &sharedInstance();
    // Tests start a new run's chooser (the list is read again).
    static void resetSharedInstance();

    // The folder of the layouts that ship with the program: "Resources"
    // beside the program, else share/glyphnest/Resources beside its bin
    // folder. Tests point it elsewhere; an empty text goes back.
    static QString resourceFolder();
    static void setResourceFolder(const QString &folder);
    // Tests stand for a program whose interface files are missing.
    static void setInterfaceFilesAvailable(bool available);

    // --- The list ------------------------------------------------------
    const LayoutList &layouts() const { return mLayouts; }
    // False when the user defaults hold no saved list; otherwise the saved
    // layouts whose files still exist, in the saved order.
    bool loadSavedLayouts();
    void loadDefaultLayouts();
    QVariantList layoutsAsDictionaryRecords() const;
    void noteLayoutListChange(bool save, bool post);
    void layoutListChanged();

    // --- The accessory view --------------------------------------------
    // Loads the accessory view for a new print job; its outlets become the
    // chooser's. The caller owns the view (the print panel takes it). Null
    // when the interface file could not be loaded.
    QWidget *loadAccessoryView();
    QWidget *accessoryView() const { return mAccessoryView; }
    QComboBox *layoutsPopup() const { return mPrinterLayoutsPopUp; }
    QLabel *layoutNameLabel() const { return mLayoutNameLabel; }
    // The printing view of the job being set up; not owned.
    void setPrintingLayoutView(const std::shared_ptr<GNPrinterLayoutPrintingView> &view) { mPrintingLayoutView = view; }
    std::shared_ptr<GNPrinterLayoutPrintingView> printingLayoutView() const { return mPrintingLayoutView.lock(); }

    // Fills the pop-up menu from the list and selects item 0.
    void setupPopUp(QComboBox *popup);
    // The pop-up's action for its layout items.
    void handleSelection();
    // Items 0 to 2 choose the first layout, item k > 2 layout k − 2.
    void layoutListSelected(int index);
    // Loads layout into the printing view and names it in the accessory
    // view, so the panel names the layout that prints.
    void showLayout(const std::shared_ptr<GNSetsPrinterLayoutRef> &layout);
    // The same for a layout the user chose in the print panel: while its
    // pages are counted the print's progress panel shows over the print
    // panel, once the count takes more than a moment, and its Cancel stops
    // the count. A stopped count leaves the layout loaded, its pages not
    // counted ("pages not counted" after its name); the print counts them
    // before its first page.
    void showChosenLayout(const std::shared_ptr<GNSetsPrinterLayoutRef> &layout);
    static inline const QString kNotCountedText = QStringLiteral("%1 (pages not counted)");
    // Prints once through a layout file the user picks; the list is left
    // as it is.
    void handleUseTempLayout();
    void openTempLayoutDidEnd(const QStringList &files);

    // --- The layout-list panel -----------------------------------------
    void handleCustomizeList();
    void handleCustomizeOKButton();
    void handleCustomizeCancelButton();
    void handleAddLayoutButton();
    // Appends the chosen files, in order, and saves the list.
    void openLayoutsDidEnd(const QStringList &files);
    // Removes the selected rows and saves the list.
    void handleRemoveLayoutButton();
    QDialog *customizePanel() const { return mCustomizePanel; }
    QTableWidget *layoutsTable() const { return mLayoutsTable; }
    // The panel table's data.
    int numberOfRowsInTableView() const { return int(mLayouts.size()); }
    QString objectValueForRow(int row) const;

private:
    GNChoosePrinterLayoutManager();
    ~GNChoosePrinterLayoutManager() override;

    void reloadLayoutsTable();
    std::shared_ptr<GNSetsPrinterLayoutRef> layoutOfPopUpItem(int index) const;
    QStringList openTypesFilters();

    QPointer<QTableWidget> mLayoutsTable;
    QPointer<QLabel> mLayoutNameLabel;
    QPointer<QWidget> mAccessoryView;
    QPointer<QComboBox> mPrinterLayoutsPopUp;
    QPointer<QDialog> mCustomizePanel;
    QStringList mOpenFontFileSupportedTypes;
    LayoutList mLayouts;
    std::weak_ptr<GNPrinterLayoutPrintingView> mPrintingLayoutView;
};
