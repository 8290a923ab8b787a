/*
 * Runs one properties dialog that is pointed at one set after another. The dialog is built on the
 * first window() call; until then setSetEntry() merely stores a weak reference, which
 * windowDidLoad() uses to fill the fields. From then on, notifications about fonts, rules and
 * renames refresh the name or the table. A typed name reaches the set through takeNameEdit(),
 * called when the field is left, when the window closes and before the rule sheet opens. The
 * field's modified flag decides whether there is anything to take.
 */
#include "catalog/UI/GNSetPropertiesController.h"

#include "catalog/UI/GNAppLifetime.h"
#include "catalog/UI/GNWindowCloseKeys.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Set.h"
#include "core/Sets/GNSetEntryData_SmartSet.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_GN_SetPropertiesWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QScopedValueRollback>
#include <utility>
#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

GNSetPropertiesController::FontPropertiesOpener &fontPropertiesOpener()
{
    // A function-local static is built at first use, so an opener can be set however early that
    // happens. The reference lets the setter replace it in place.
    static GNSetPropertiesController::FontPropertiesOpener opener;
    return opener;
}

} // namespace

GNSetPropertiesController::GNSetPropertiesController(QObject *parent) : QObject(parent) {}

GNSetPropertiesController::~GNSetPropertiesController()
{
    // The dialog starts without a parent, so it is deleted here. If a parent given in showWindow()
    // has already deleted it, the QPointer is null and the delete does nothing.
    delete mSetPropertiesWindow.data();
}

GNSetPropertiesController *GNSetPropertiesController::sharedController()
{
    static QPointer<GNSetPropertiesController> shared;
    // The QPointer turns null when the controller is destroyed, so the test never passes a
    // dangling pointer on.
    if (!shared) {
        shared = new GNSetPropertiesController();
        GNAppLifetime::deleteAtExit(shared);
    }
    return shared;
}

void GNSetPropertiesController::showSetProperties(const std::shared_ptr<GNSetEntry> &entry, QWidget *parent)
{
    GNSetPropertiesController *controller = sharedController();
    // The set is stored before the window is shown, so the dialog first appears with this set's
    // values and not with those of the previous one.
    controller->setSetEntry(entry);
    controller->showWindow(parent);
}

void GNSetPropertiesController::setFontPropertiesOpener(FontPropertiesOpener opener)
{
    fontPropertiesOpener() = std::move(opener);
}

QDialog *GNSetPropertiesController::window()
{
    if (!mSetPropertiesWindow) {
        mUi = std::make_unique<Ui::GN_SetPropertiesWindow>();
        mSetPropertiesWindow = new QDialog();
        mUi->setupUi(mSetPropertiesWindow);
        // The widgets belong to the dialog. Kept as QPointers, they turn null together with it,
        // and the null tests in the methods below rely on that.
        mSetName = mUi->mSetName;
        mSetPath = mUi->mSetPath;
        mNumberFonts = mUi->mNumberFonts;
        mFontsTable = mUi->mFontsTable;
        mSearchQueryButton = mUi->mSearchQueryButton;
        windowDidLoad();
    }
    return mSetPropertiesWindow;
}

void GNSetPropertiesController::windowDidLoad()
{
    // The dialog is the model's parent, so model and table go away together.
    mFontsModel = new GNSetFontsTableModel(mSetPropertiesWindow);
    mFontsTable->setModel(mFontsModel);
    mFontsTable->horizontalHeader()->setSectionResizeMode(GNSetFontsTableModel::StatusColumn,
                                                          QHeaderView::ResizeToContents);
    mFontsTable->setColumnWidth(GNSetFontsTableModel::ClassificationColumn, 110);
    mFontsTable->setColumnWidth(GNSetFontsTableModel::NameColumn, 200);
    connect(mFontsTable, &QTableView::doubleClicked, this, &GNSetPropertiesController::fontsTableDoubleClick);
    connect(mSearchQueryButton, &QPushButton::clicked, this, &GNSetPropertiesController::showSmartSetQuery);
    // A name typed here is the set's as soon as the field is left, so the
    // tree, the details and the rule sheet show it while the window is open.
    connect(mSetName, &QLineEdit::editingFinished, this, &GNSetPropertiesController::takeNameEdit);
    mFontsTable->setWordWrap(false);
    // Lets eventFilter() see the dialog's close event without a dialog subclass.
    mSetPropertiesWindow->installEventFilter(this);
    GNWindowCloseKeys::install(mSetPropertiesWindow);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    mObservers.push_back(center.addObserver(FontInfoChangedNotification,
                                            [this](const Notification &) { updateFontsTableData(); }));
    mObservers.push_back(center.addObserver(GNSetEntryData_SmartSet::SmartSetDataChangedNotification,
                                            [this](const Notification &) { updateSmartSetsTableData(); }));
    // The set renamed elsewhere (the rule sheet, a script), or its fonts
    // changed in the main window: the window shows it as it now is.
    mObservers.push_back(center.addObserver(GNSetEntry::SetEntryChangedNotification, [this](const Notification &n) {
        // The test for a live entry comes first: once the set is gone, setEntry() is null and
        // would otherwise equal a notification that carries no entry.
        if (const auto entry = setEntry(); entry && n.objectAs<GNSetEntry>() == entry)
            showName(entry);
    }));
    mObservers.push_back(center.addObserver(SetChangedNotification, [this](const Notification &n) {
        // updateSmartSetsTableData() posts this same notification after refreshing the table
        // itself; the flag keeps that one from refreshing it a second time.
        if (const auto entry = setEntry(); entry && n.objectAs<GNSetEntry>() == entry && !mUpdatingMainWindow)
            updateFontsTableData();
    }));
    // Catches up with a set that was given before the dialog existed.
    updateViews(setEntry());
}

void GNSetPropertiesController::showWindow(QWidget *parent)
{
    QDialog *shown = window();
    // The flags are passed along because setParent() with a parent alone would clear the window
    // flags and embed the dialog in the parent as a plain child widget. Reparenting also hides a
    // widget, so show() has to follow.
    if (parent && shown->parentWidget() != parent)
        shown->setParent(parent, shown->windowFlags());
    shown->show();
    shown->raise();
    shown->activateWindow();
}

bool GNSetPropertiesController::isCategory(const std::shared_ptr<GNSetEntry> &entry)
{
    return entry && entry->setEntryData() && entry->setEntryData()->isCatagory();
}

void GNSetPropertiesController::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    mSetEntry = entry;
    if (mSetPropertiesWindow)
        updateViews(entry);
}

void GNSetPropertiesController::updateViews(const std::shared_ptr<GNSetEntry> &entry)
{
    if (!mSetPropertiesWindow)
        return;
    const auto data = entry ? std::dynamic_pointer_cast<GNSetEntryData_Set>(entry->setEntryData()) : nullptr;
    showName(entry);
    mSetName->setReadOnly(!entry || isCategory(entry));
    mNumberFonts->setText(QString::number(entry ? entry->numberOfSetEntries() : 0));
    // A category can carry the same data type as the sets under it, so the type alone does not
    // make an entry a smart set.
    const bool smartSet = entry && entry->setEntryDataType() == GNSetEntryData::SmartSets && !isCategory(entry);
    setIsSmartSet(smartSet);
    // A set that is not smart and whose data is of another class has no folder to ask for, and the
    // field is left empty.
    mSetPath->setText(smartSet ? QStringLiteral("N/A") : (data ? data->directory() : QString()));
    mSearchQueryButton->setVisible(smartSet);
    mFontsModel->setSetEntry(entry);
}

void GNSetPropertiesController::showName(const std::shared_ptr<GNSetEntry> &entry)
{
    if (!mSetPropertiesWindow)
        return;
    const QString name = entry && entry->setEntryData() ? entry->setEntryData()->name() : QString();
    // Setting the text also marks the field as holding no edit of its own.
    mSetName->setText(name);
    mSetPropertiesWindow->setWindowTitle(entry ? tr("%1 Properties").arg(name) : tr("Set Properties"));
}

void GNSetPropertiesController::takeNameEdit()
{
    // Only a name the user typed: the field never gives the set back a name
    // it showed before another window renamed the set.
    if (!mSetName || !mSetName->isModified())
        return;
    // Cleared before the name is used, so a further call for the same text, such as a second
    // editingFinished or the one from windowWillClose(), stops at the test above.
    mSetName->setModified(false);
    const auto entry = setEntry();
    if (!entry || isCategory(entry))
        return;
    // A name a script could not give the set is refused with the reason;
    // the field shows the set's name again.
    if (const QString refusal = GNSetEntry::nameRefusal(mSetName->text()); !refusal.isEmpty()) {
        // Restored before the message appears, so the refused text is neither visible behind it
        // nor still marked as an edit.
        showName(entry);
        UserInteraction::inform(mSetPropertiesWindow, UserInteraction::AlertStyle::Warning, refusal);
        return;
    }
    entry->setName(mSetName->text());
}

bool GNSetPropertiesController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the window is compared only for a close, never while
    // it is being destroyed (when it is no longer of its class).
    if (event->type() == QEvent::Close && watched == mSetPropertiesWindow)
        windowWillClose();
    // The close is only observed: the base class returns false, so the dialog goes on to handle
    // the event itself.
    return QObject::eventFilter(watched, event);
}

void GNSetPropertiesController::windowWillClose()
{
    // An edit in progress ends here.
    if (mSetPropertiesWindow)
        mSetPropertiesWindow->setFocus();
    // Moving the focus can already have taken the name through editingFinished. This call covers a
    // field that did not have the focus, and does nothing if the edit was taken.
    takeNameEdit();
    NotificationCenter::defaultCenter().postNotification(ReloadTablesDataNotification);
}

void GNSetPropertiesController::showSmartSetQuery()
{
    // The sheet starts from the name typed here.
    takeNameEdit();
    const auto entry = setEntry();
    const auto data = entry ? std::dynamic_pointer_cast<GNSetEntryData_SmartSet>(entry->setEntryData()) : nullptr;
    // A null cast result covers both no set and a set without rules, so the query runs for smart
    // sets alone.
    if (data && !isCategory(entry))
        data->handleSmartSetSearch();
    updateFontsTableData();
}

void GNSetPropertiesController::fontsTableDoubleClick()
{
    if (!mFontsTable || !mFontsTable->selectionModel())
        return;
    QModelIndexList rows = mFontsTable->selectionModel()->selectedRows();
    // selectedRows() promises no order. Sorting opens the fonts from top to bottom: rows selected
    // as 5, 2, 3 open as 2, 3, 5.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &row : rows) {
        const auto child = mFontsModel->entryAtRow(row.row());
        // The blank row of a table without a set gives a null child, and calling an empty
        // std::function would throw.
        if (child && child->setEntryData() && fontPropertiesOpener())
            fontPropertiesOpener()(child);
    }
}

void GNSetPropertiesController::updateFontsTableData()
{
    if (mFontsModel)
        mFontsModel->reloadData();
    // The label exists only after the dialog was loaded, and the set may have been deleted
    // meanwhile; the last number then stays.
    if (const auto entry = setEntry(); entry && mNumberFonts)
        mNumberFonts->setText(QString::number(entry->numberOfSetEntries()));
}

void GNSetPropertiesController::updateSmartSetsTableData()
{
    updateFontsTableData();
    const auto entry = setEntry();
    if (!entry)
        return;
    // The rollback restores the former value on leaving the scope, also by an exception, so the
    // flag cannot stay set and block later refreshes.
    const QScopedValueRollback updating(mUpdatingMainWindow, true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(SetChangedNotification, entry);
    center.postNotification(UpdateViewsForEntryNotification, entry);
}
