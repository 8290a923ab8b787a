#pragma once

#include "catalog/UI/GNSetFontsTableModel.h"
#include "platform/Foundation/NotificationCenter.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>

class GNSetEntry;
namespace Ui {
class GN_SetPropertiesWindow;
}

// The set properties window: a set's name (editable), folder, font count
// and fonts; for a smart set, the button that reopens its rules. Closing the
// window, or leaving the name field, renames the set; a rename elsewhere shows
// in the window at once. One window serves every set in turn.
//
// The set is held weakly: a set deleted while its window is open is left
// alone. A category's name is shown but never changed here.
class GNSetPropertiesController : public QObject
{
    Q_OBJECT
public:
    static inline const QString ReloadTablesDataNotification = QStringLiteral("ReloadTablesData");
    static inline const QString SetChangedNotification = QStringLiteral("SetChanged");
    static inline const QString UpdateViewsForEntryNotification = QStringLiteral("UpdateViewsForEntry");
    static inline const QString FontInfoChangedNotification = QStringLiteral("FontInfoChanged");

    // Opens a font's own properties window for a font node of the set.
    using FontPropertiesOpener = std::function<void(const std::shared_ptr<GNSetEntry> &fontEntry)>;

    explicit GNSetPropertiesController(QObject *parent = nullptr);
    ~GNSetPropertiesController() override;

    // The window of the run, made at the first call.
    static GNSetPropertiesController *sharedController();
    // Shows the window of the run for the set, beside the parent window.
    static void showSetProperties(const std::shared_ptr<GNSetEntry> &entry, QWidget *parent = nullptr);
    // What a double click on a font row does; nothing until it is set.
    static void setFontPropertiesOpener(FontPropertiesOpener opener);

    // The window, loaded at the first call.
    QDialog *window();
    void showWindow(QWidget *parent = nullptr);

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    // Shows the set; a name typed but not yet taken is dropped.
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    void updateViews(const std::shared_ptr<GNSetEntry> &entry);
    bool isSmartSet() const { return mIsSmartSet; }
    void setIsSmartSet(bool flag) { mIsSmartSet = flag; }

    // Takes a name typed in the field as the set's name and asks the views
    // to reload.
    void windowWillClose();
    // Renames the set to the field's text when the user has typed there
    // since the field last showed the set's name.
    void takeNameEdit();
    void showSmartSetQuery();
    void fontsTableDoubleClick();
    void updateFontsTableData();
    void updateSmartSetsTableData();

    QLineEdit *setNameField() const { return mSetName; }
    QLabel *setPathField() const { return mSetPath; }
    QLabel *numberFontsField() const { return mNumberFonts; }
    QTableView *fontsTable() const { return mFontsTable; }
    QPushButton *searchQueryButton() const { return mSearchQueryButton; }
    GNSetFontsTableModel *fontsModel() const { return mFontsModel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    static bool isCategory(const std::shared_ptr<GNSetEntry> &entry);
    // The set's name in the field and the title.
    void showName(const std::shared_ptr<GNSetEntry> &entry);

    std::unique_ptr<Ui::GN_SetPropertiesWindow> mUi;
    QPointer<QDialog> mSetPropertiesWindow;
    QPointer<QLineEdit> mSetName;
    QPointer<QLabel> mSetPath;
    QPointer<QLabel> mNumberFonts;
    QPointer<QTableView> mFontsTable;
    QPointer<QPushButton> mSearchQueryButton;
    QPointer<GNSetFontsTableModel> mFontsModel;
    std::weak_ptr<GNSetEntry> mSetEntry;
    bool mIsSmartSet = false;
    // While the window itself tells the main window of the set's new fonts.
    bool mUpdatingMainWindow = false;
    std::vector<NotificationObserverHandle> mObservers;
};
