/*
 * Keeps the ordered list of printer layouts behind the print panel, puts it in a pop-up and hands
 * the chosen layout to the printing view of the current job. The list comes from the user defaults
 * or, when none was saved, from the resource folder. Edits in the list panel change the same list
 * at once, then redraw the table, save and post a notification. A pop-up choice is turned into a
 * list index, loaded into the view and named in the label, with a progress panel up while pages
 * are counted. The view is held weakly and the widgets through guarded pointers, so either may
 * vanish between jobs; code that uses them tests for that first.
 */
#include "layout/Printing/GNChoosePrinterLayoutManager.h"

#include "core/Files/GNFileIterator.h"
#include "core/Files/GNFileRef.h"
#include "core/Files/GNPrinterLayoutFileIteratorFilter.h"
#include "layout/Printing/GNPrintProgressPanel.h"
#include "layout/Printing/GNPrinterLayoutPrintingView.h"
#include "layout/Printing/GNSetsPrinterLayoutRef.h"
#include "platform/Foundation/LongWork.h"
#include "platform/Foundation/NotificationCenter.h"
#include "platform/Foundation/PlatformException.h"
#include "platform/Foundation/UserDefaults.h"
#include "platform/Interface/UserInteraction.h"
#include "ui_GNPDEChooseLayoutPrinterExtensionPanel.h"
#include "ui_GN_SetsPrinterExtension.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>
#include <algorithm>
#include <set>

namespace {
GNChoosePrinterLayoutManager *gSharedManager = nullptr;
// Empty means no override: resourceFolder() then looks the folder up again at each call.
QString gResourceFolder;
bool gInterfaceFilesAvailable = true;
// The offset between a pop-up index and a list index; setupPopUp() and layoutOfPopUpItem() must
// agree on it.
constexpr int kFixedPopUpItems = 2;
} // namespace

// Built at first use, which also reads the list, and kept until resetSharedInstance(). Nothing
// locks the pointer, so calls belong on the main thread, as the widgets do.
GNChoosePrinterLayoutManager &GNChoosePrinterLayoutManager::sharedInstance()
{
    if (!gSharedManager)
        gSharedManager = new GNChoosePrinterLayoutManager();
    return *gSharedManager;
}

void GNChoosePrinterLayoutManager::resetSharedInstance()
{
    delete gSharedManager;
    // Without this the next sharedInstance() would hand out the deleted object instead of reading
    // the list anew.
    gSharedManager = nullptr;
}

GNChoosePrinterLayoutManager::GNChoosePrinterLayoutManager()
{
    // The shipped layouts are taken only when no list was ever saved. A saved list that is empty
    // counts as saved, so a user who removed every layout does not get them back at the next
    // start.
    if (!loadSavedLayouts())
        loadDefaultLayouts();
}

GNChoosePrinterLayoutManager::~GNChoosePrinterLayoutManager()
{
    // The accessory view belongs to its print panel; the list panel is ours.
    delete mCustomizePanel.data();
}

QString GNChoosePrinterLayoutManager::resourceFolder()
{
    if (!gResourceFolder.isEmpty())
        return gResourceFolder;
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(QStringLiteral("Resources"));
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/glyphnest/Resources")));
}

// Affects only later lookups: a chooser that already exists keeps the list it has read.
void GNChoosePrinterLayoutManager::setResourceFolder(const QString &folder) { gResourceFolder = folder; }

void GNChoosePrinterLayoutManager::setInterfaceFilesAvailable(bool available) { gInterfaceFilesAvailable = available; }

// --- The list -----------------------------------------------------------

bool GNChoosePrinterLayoutManager::loadSavedLayouts()
{
    const QVariant saved = UserDefaults::standardUserDefaults().objectForKey(kPrintLayoutsKey);
    if (saved.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &record : saved.toList()) {
        // Entries of another shape, or whose file is gone, are dropped; the
        // saved list itself is written again at the next change.
        if (record.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap map = record.toMap();
        auto layout = std::make_shared<GNSetsPrinterLayoutRef>();
        layout->setDisplayName(map.value(kDisplayNameKey).toString());
        layout->setPath(map.value(kFilePathKey).toString());
        if (!layout->getPath().isNull())
            mLayouts.append(layout);
    }
    // True even when every record was dropped, since the answer says whether a list was saved, not
    // whether it held anything usable.
    return true;
}

// Appends to the list without clearing it, and neither saves nor posts: the shipped layouts reach
// the user defaults only with the first change to the list.
void GNChoosePrinterLayoutManager::loadDefaultLayouts()
{
    GNFileIterator iterator;
    auto filter = std::make_shared<GNPrinterLayoutFileIteratorFilter>();
    iterator.setFileFilter(filter);
    GNFileIterator::FileRefList files = iterator.iterateDirectoryFromPath(resourceFolder());
    // The folder lists in no particular order; the pop-up shows the
    // shipped layouts by name.
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a->fileName(), b->fileName()) < 0;
    });
    for (const auto &file : files) {
        auto layout = std::make_shared<GNSetsPrinterLayoutRef>();
        layout->setPath(file->fullFilePath());
        mLayouts.append(layout);
    }
}

QVariantList GNChoosePrinterLayoutManager::layoutsAsDictionaryRecords() const
{
    QVariantList records;
    for (const auto &layout : mLayouts) {
        QVariantMap record;
        record.insert(kDisplayNameKey, layout->displayName());
        // A null path is written as an empty, non-null string, so each record holds a real string
        // under this key.
        record.insert(kFilePathKey, layout->getPath().isNull() ? QString(QLatin1String("")) : layout->getPath());
        records.append(record);
    }
    return records;
}

// Saves before it posts, so an observer that reads the user defaults on the notification finds the
// new list.
void GNChoosePrinterLayoutManager::noteLayoutListChange(bool save, bool post)
{
    if (save) {
        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        defaults.setObject(layoutsAsDictionaryRecords(), kPrintLayoutsKey);
        defaults.synchronize();
    }
    if (post)
        NotificationCenter::defaultCenter().postNotification(kLayoutListChangedNotification);
}

void GNChoosePrinterLayoutManager::layoutListChanged() { noteLayoutListChange(true, true); }

// --- The accessory view -------------------------------------------------

QWidget *GNChoosePrinterLayoutManager::loadAccessoryView()
{
    if (!gInterfaceFilesAvailable)
        return nullptr;
    // Made without a parent because the caller takes it over. The ui struct is a local holding
    // plain pointers; the outlets needed later are copied into guarded members, which turn null
    // when the view is deleted.
    auto *view = new QWidget;
    Ui::GN_SetsPrinterExtension ui;
    ui.setupUi(view);
    mAccessoryView = view;
    mPrinterLayoutsPopUp = ui.mPrinterLayoutsPopUp;
    mLayoutNameLabel = ui.mLayoutNameLabel;
    QComboBox *popup = ui.mPrinterLayoutsPopUp;
    // The activated signal comes from the user's choice only, so setting the index in code, here
    // or in setupPopUp(), does not run this again. Item 0 is a title and does nothing.
    connect(popup, &QComboBox::activated, this, [this, popup](int index) {
        if (index >= kFixedPopUpItems) {
            handleSelection();
        } else if (index == 1) {
            // "Other Layout…" does its work and leaves the title showing.
            popup->setCurrentIndex(0);
            handleUseTempLayout();
        }
    });
    connect(ui.mCustomizeListButton, &QPushButton::clicked, this, [this] { handleCustomizeList(); });
    return view;
}

void GNChoosePrinterLayoutManager::setupPopUp(QComboBox *popup)
{
    GN_ASSERT_DESCRIPTION(popup, QStringLiteral("inPopup was nil"));
    if (!mLayouts.isEmpty()) {
        // Clears what an earlier fill added, from the end, so refilling does not double the
        // entries: with 5 items, 4, 3 and 2 go and the two fixed ones stay.
        while (popup->count() > kFixedPopUpItems)
            popup->removeItem(popup->count() - 1);
        for (int i = 0; i < mLayouts.size(); ++i)
            popup->addItem(mLayouts[i]->title(), i);
    }
    popup->setCurrentIndex(0);
}

void GNChoosePrinterLayoutManager::handleSelection()
{
    if (!mPrinterLayoutsPopUp)
        return;
    if (const auto layout = layoutOfPopUpItem(mPrinterLayoutsPopUp->currentIndex()))
        showChosenLayout(layout);
}

std::shared_ptr<GNSetsPrinterLayoutRef> GNChoosePrinterLayoutManager::layoutOfPopUpItem(int index) const
{
    // Items 0 to 2 stand for the first layout.
    const int layoutIndex = index < 3 ? 0 : index - kFixedPopUpItems;
    // With 3 layouts, item 2 gives layout 0, item 4 gives layout 2, and item 5 gives index 3, past
    // the end, so null. An index of −1 (nothing selected) also gives the first layout.
    return layoutIndex >= 0 && layoutIndex < mLayouts.size() ? mLayouts[layoutIndex] : nullptr;
}

// Goes straight to showLayout(), without the progress panel that a choice made in the pop-up gets.
void GNChoosePrinterLayoutManager::layoutListSelected(int index)
{
    if (const auto layout = layoutOfPopUpItem(index))
        showLayout(layout);
}

void GNChoosePrinterLayoutManager::showLayout(const std::shared_ptr<GNSetsPrinterLayoutRef> &layout)
{
    // The label below is set even when the job's view is gone.
    if (const auto view = mPrintingLayoutView.lock())
        view->setPrinterLayout(*layout);
    if (mLayoutNameLabel)
        mLayoutNameLabel->setText(layout->title());
}

void GNChoosePrinterLayoutManager::showChosenLayout(const std::shared_ptr<GNSetsPrinterLayoutRef> &layout)
{
    const auto view = mPrintingLayoutView.lock();
    // Without a view there are no pages to count, so no progress panel is made.
    if (!view) {
        showLayout(layout);
        return;
    }
    {
        GNPrintProgressPanel progress(mAccessoryView ? mAccessoryView->window() : nullptr);
        // Declared after the panel it refers to, so it is destroyed first and the callback cannot
        // outlive the panel. A false answer, once the user cancels, stops the count.
        const LongWork::Scope counting([&progress] { return progress.itemDone(); });
        showLayout(layout);
        progress.finished();
    }
    // Tested after showLayout() has set the plain title, which this replaces when the count was
    // stopped.
    if (!view->pagesCounted() && mLayoutNameLabel)
        mLayoutNameLabel->setText(kNotCountedText.arg(layout->title()));
}

QStringList GNChoosePrinterLayoutManager::openTypesFilters()
{
    // Filled at first use; with the one extension the filter reads "Layouts (*.gnly)".
    if (mOpenFontFileSupportedTypes.isEmpty())
        mOpenFontFileSupportedTypes.append(kLayoutExtension);
    QStringList patterns;
    for (const QString &type : mOpenFontFileSupportedTypes)
        patterns.append(QStringLiteral("*.") + type);
    return {QStringLiteral("Layouts (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

void GNChoosePrinterLayoutManager::handleUseTempLayout()
{
    UserInteraction::FilesRequest request;
    request.message = QStringLiteral("Choose layout");
    request.nameFilters = openTypesFilters();
    request.allowsMultipleSelection = false;
    openTempLayoutDidEnd(UserInteraction::current().chooseFiles(mAccessoryView, request));
}

void GNChoosePrinterLayoutManager::openTempLayoutDidEnd(const QStringList &files)
{
    if (files.isEmpty())
        return;
    // This layout is not added to the list, so nothing is saved or posted for it.
    auto layout = std::make_shared<GNSetsPrinterLayoutRef>();
    layout->setPath(files.first());
    showChosenLayout(layout);
}

// --- The layout-list panel ----------------------------------------------

void GNChoosePrinterLayoutManager::handleCustomizeList()
{
    // The panel is built once and then reused, as its buttons only hide it. It has no parent,
    // which is why the destructor deletes it.
    if (!mLayoutsTable) {
        if (!gInterfaceFilesAvailable) {
            qWarning("The layout list panel could not be loaded.");
            return;
        }
        auto *panel = new QDialog;
        Ui::GNPDEChooseLayoutPrinterExtensionPanel ui;
        ui.setupUi(panel);
        mCustomizePanel = panel;
        mLayoutsTable = ui.mLayoutsTable;
        // The panel is used while the print panel is up, so it is modal too.
        panel->setWindowModality(Qt::ApplicationModal);
        connect(ui.mAddLayoutButton, &QPushButton::clicked, this, [this] { handleAddLayoutButton(); });
        connect(ui.mRemoveLayoutButton, &QPushButton::clicked, this, [this] { handleRemoveLayoutButton(); });
        connect(ui.mOKButton, &QPushButton::clicked, this, [this] { handleCustomizeOKButton(); });
        connect(ui.mCancelButton, &QPushButton::clicked, this, [this] { handleCustomizeCancelButton(); });
        connect(panel, &QDialog::rejected, this, [this] { handleCustomizeCancelButton(); });
    }
    reloadLayoutsTable();
    mCustomizePanel->show();
    mCustomizePanel->raise();
    mCustomizePanel->activateWindow();
}

// Additions and removals were applied and saved as they were made; what is left for OK is to
// rebuild the pop-up from the list.
void GNChoosePrinterLayoutManager::handleCustomizeOKButton()
{
    if (mCustomizePanel)
        mCustomizePanel->hide();
    if (mPrinterLayoutsPopUp) {
        setupPopUp(mPrinterLayoutsPopUp);
        mPrinterLayoutsPopUp->update();
    }
}

void GNChoosePrinterLayoutManager::handleCustomizeCancelButton()
{
    if (mCustomizePanel)
        mCustomizePanel->hide();
}

void GNChoosePrinterLayoutManager::handleAddLayoutButton()
{
    UserInteraction::FilesRequest request;
    request.message = QStringLiteral("Please choose a printer layout.");
    request.nameFilters = openTypesFilters();
    request.allowsMultipleSelection = true;
    openLayoutsDidEnd(UserInteraction::current().chooseFiles(mCustomizePanel, request));
}

void GNChoosePrinterLayoutManager::openLayoutsDidEnd(const QStringList &files)
{
    if (files.isEmpty())
        return;
    for (const QString &file : files) {
        auto layout = std::make_shared<GNSetsPrinterLayoutRef>();
        layout->setPath(file);
        mLayouts.append(layout);
    }
    // One redraw, save and notification serve the whole batch of files.
    reloadLayoutsTable();
    noteLayoutListChange(true, true);
}

void GNChoosePrinterLayoutManager::handleRemoveLayoutButton()
{
    if (!mLayoutsTable)
        return;
    // A set gives each row once and in ascending order, which the backward walk below relies on:
    // for rows 1 and 3, row 3 goes first and row 1 still means the same layout.
    std::set<int> rows;
    for (const QModelIndex &index : mLayoutsTable->selectionModel()->selectedRows())
        rows.insert(index.row());
    if (rows.empty())
        return;
    // The last row first, so the earlier rows keep their indexes.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < mLayouts.size())
            mLayouts.removeAt(*it);
    }
    reloadLayoutsTable();
    // A removal is kept, as an addition is.
    noteLayoutListChange(true, true);
}

QString GNChoosePrinterLayoutManager::objectValueForRow(int row) const
{
    return row >= 0 && row < mLayouts.size() ? mLayouts[row]->title() : QString();
}

void GNChoosePrinterLayoutManager::reloadLayoutsTable()
{
    if (!mLayoutsTable)
        return;
    // Rows are matched to layouts by number alone, so a selection kept across a reload could point
    // at a different layout and have Remove take the wrong one.
    mLayoutsTable->clearSelection();
    const int rows = numberOfRowsInTableView();
    mLayoutsTable->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        auto *item = new QTableWidgetItem(objectValueForRow(row));
        item->setToolTip(mLayouts[row]->getPath());
        // The table takes ownership of the item and deletes the one it replaces, so reloading
        // leaks nothing.
        mLayoutsTable->setItem(row, 0, item);
    }
}
