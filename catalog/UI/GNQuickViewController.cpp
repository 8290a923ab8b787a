/*
 * Runs a quick view window: the controls change the view through the slots here, and the view's
 * settingsChanged signal brings the controls back in line through syncControls(). The controller
 * keeps copies of the size, face and colours beside those in the view. showQuickViews() creates
 * the windows, shows them, gives them their entries and tiles them last. A controller is a child
 * of its window, so pointers to it are valid only until that window is closed.
 */
#include "catalog/UI/GNQuickViewController.h"

#include "catalog/UI/GNFontWindowSupport.h"
#include "catalog/UI/GNWindowCloseKeys.h"
#include "catalog/UI/GNQuickViewTiling.h"
#include "catalog/UI/GNQuickview.h"
#include "core/Fonts/GNFont.h"
#include "core/Preferences/GNPreferences.h"
#include "platform/Foundation/UndoManager.h"
#include "ui_GN_QuickViewWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

GNQuickViewController::GNQuickViewController()
    : mUi(std::make_unique<Ui::GN_QuickViewWindow>()), mUndoManager(std::make_unique<UndoManager>())
{
    // These replace the starting size in the header; the colours fall back to black on white when
    // no valid preference is stored.
    mQuickViewTextSize = GNPreferences::integerForKey(QStringLiteral("QuickView_FontSize"));
    mForegroundColor = GNFontWindowSupport::colorPreference(QStringLiteral("QuickView_ForegroundColor"), Qt::black);
    mBackgroundColor = GNFontWindowSupport::colorPreference(QStringLiteral("QuickView_BackgroundColor"), Qt::white);

    mQuickViewWindow = new QWidget(nullptr, Qt::Window);
    mQuickViewWindow->setAttribute(Qt::WA_DeleteOnClose);
    mUi->setupUi(mQuickViewWindow);
    // The window owns its controller: closing it ends both.
    setParent(mQuickViewWindow);

    // The view and the undo actions share this one manager, so the window's keys undo what the
    // view registers, apart from other quick views.
    mUi->mQuickView->setUndoManager(mUndoManager.get());
    GNFontWindowSupport::installUndoActions(mQuickViewWindow, mUndoManager.get());
    GNWindowCloseKeys::install(mQuickViewWindow);
    connect(mUi->mQuickView, &GNQuickview::settingsChanged, this, &GNQuickViewController::syncControls);
    // The controls are filled before their signals are connected, so opening a window does not
    // call the slots and set the view as if the user had made a change.
    mUi->mQuickViewSizeStepper->setValue(mQuickViewTextSize);
    mUi->mQuickViewForeColorWell->setColor(mForegroundColor);
    mUi->mQuickViewBackColorWell->setColor(mBackgroundColor);
    connect(mUi->mQuickViewSizeStepper, &QSpinBox::valueChanged, this, &GNQuickViewController::quickViewFontSize);
    connect(mUi->mQuickViewFacesPopup, &QComboBox::activated, this, &GNQuickViewController::fontFaceSelected);
    connect(mUi->mQuickViewForeColorWell, &ColorWell::colorChanged, this,
            &GNQuickViewController::foregroundColorWellAction);
    connect(mUi->mQuickViewBackColorWell, &ColorWell::colorChanged, this,
            &GNQuickViewController::backgroundColorWellAction);
}

GNQuickViewController::~GNQuickViewController() = default;

QWidget *GNQuickViewController::window() const
{
    return mQuickViewWindow;
}

GNQuickview *GNQuickViewController::quickView() const
{
    return mUi->mQuickView;
}

void GNQuickViewController::showWindow()
{
    mQuickViewWindow->show();
    mQuickViewWindow->raise();
}

void GNQuickViewController::setSetEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    mSetEntry = entry;
    updateWindowTitle(entry);
    updateFacesPopup(entry);
    mUi->mQuickView->setSetEntry(entry);
}

void GNQuickViewController::updateFacesPopup(const std::shared_ptr<GNSetEntry> &entry)
{
    // No entry leaves the list as it was, while an entry without a font empties it.
    if (!entry)
        return;
    QComboBox *popup = mUi->mQuickViewFacesPopup;
    popup->clear();
    if (const auto font = GNFontWindowSupport::fontOfEntry(entry)) {
        // Faces are added from 0 upwards, so a row's position is its face index.
        // fontFaceSelected() and syncControls() rely on this; sorting or leaving out a face would
        // make them pick the wrong one.
        for (int i = 0; i < font->numberFaces(); ++i)
            popup->addItem(font->fontName(i), i);
    }
}

void GNQuickViewController::updateWindowTitle(const std::shared_ptr<GNSetEntry> &entry)
{
    // Without a font the window keeps the title it had.
    if (const auto font = GNFontWindowSupport::fontOfEntry(entry))
        mQuickViewWindow->setWindowTitle(font->postscriptName(0));
}

void GNQuickViewController::syncControls()
{
    const GNQuickview *view = mUi->mQuickView;
    // The view's values win here: the copies are taken from it first and the controls are then set
    // from the copies.
    mQuickViewTextSize = view->fontSize();
    mFaceIndex = view->faceIndex();
    mForegroundColor = view->foregroundColor();
    mBackgroundColor = view->backgroundColor();
    // setValue() would otherwise emit valueChanged and send the size back to the view through
    // quickViewFontSize().
    const QSignalBlocker sizeBlocker(mUi->mQuickViewSizeStepper);
    mUi->mQuickViewSizeStepper->setValue(mQuickViewTextSize);
    const QSignalBlocker facesBlocker(mUi->mQuickViewFacesPopup);
    mUi->mQuickViewFacesPopup->setCurrentIndex(mFaceIndex);
    mUi->mQuickViewForeColorWell->setColor(mForegroundColor);
    mUi->mQuickViewBackColorWell->setColor(mBackgroundColor);
}

void GNQuickViewController::quickViewFontSize(int size)
{
    mQuickViewTextSize = size;
    mUi->mQuickView->setFontSize(size);
}

void GNQuickViewController::fontFaceSelected(int index)
{
    // The view registers the undo step for the new face; the copy here only follows it.
    setFaceIndex(index);
    mUi->mQuickView->setFaceIndex(index);
}

void GNQuickViewController::foregroundColorWellAction(const QColor &color)
{
    setForegroundColor(color);
    mUi->mQuickView->setForegroundColor(color);
}

void GNQuickViewController::backgroundColorWellAction(const QColor &color)
{
    setBackgroundColor(color);
    mUi->mQuickView->setBackgroundColor(color);
}

QList<GNQuickViewController *> GNQuickViewController::showQuickViews(const QList<std::shared_ptr<GNSetEntry>> &entries)
{
    QList<GNQuickViewController *> controllers;
    for (const auto &entry : entries) {
        // Null entries get no window, so the answer can be shorter than entries: three entries
        // with a null in the middle give two controllers, and positions no longer match.
        if (!entry)
            continue;
        auto *controller = new GNQuickViewController;
        // The window must be shown before tiling, since frameGeometry() can include the title bar
        // and borders only after that.
        controller->showWindow();
        controller->setSetEntry(entry);
        controllers.append(controller);
    }
    tileQuickViewWindows(controllers);
    return controllers;
}

void GNQuickViewController::tileQuickViewWindows(const QList<GNQuickViewController *> &controllers)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the area is empty and has no inset; the windows then step diagonally, at
    // (0, 0), (24, 24), (48, 48) and so on.
    const QRect available = screen ? screen->availableGeometry() : QRect();
    QList<QSize> sizes;
    for (const auto *controller : controllers)
        sizes.append(controller->window()->frameGeometry().size());
    // One corner comes back for each size, in order, so the index below is good for both lists.
    const QList<QPoint> corners = GNQuickViewTiling::tile(available, sizes);
    for (qsizetype i = 0; i < controllers.size(); ++i)
        controllers[i]->window()->move(corners[i]);
}
