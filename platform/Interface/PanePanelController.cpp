/*
 * Groups panes into floating tool windows, one per group, each section with a header that folds
 * it. The constructor makes the panes, but a group's window and its menu action are built together
 * when first asked for. showPanels refreshes the panes, restores or tiles the windows, and then
 * sets their visibility; savePanelGroups stores what the next run restores. The header's check is
 * the one record of folding, and the window's show and hide events keep the action's check in
 * step.
 */
#include "platform/Interface/PanePanelController.h"

#include "platform/Coding/GeometryStrings.h"
#include "platform/Interface/Pane.h"
#include "platform/Interface/PanelFrames.h"
#include "platform/Coding/StringTable.h"
#include "platform/Interface/ThemedSvgIconEngine.h"
#include "platform/Foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// Keys of one group's saved state; savePanelGroups and restorePanel have to agree on them.
const QString kFrameKey = QStringLiteral("Frame");
const QString kVisibleKey = QStringLiteral("Visible");
const QString kFoldedKey = QStringLiteral("Folded");

// A tool window that refuses to close while its group is pinned.
class PanePanelWindow : public QWidget
{
public:
    PanePanelWindow(bool pinned) : QWidget(nullptr, Qt::Tool), mPinned(pinned)
    {
        // Tool tips show on hover, whichever window is active.
        setAttribute(Qt::WA_AlwaysShowToolTips);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Ignoring the event is what keeps the window open; accepting it would hide it.
        if (mPinned)
            event->ignore();
        else
            QWidget::closeEvent(event);
    }

private:
    bool mPinned;
};

} // namespace

PanePanelController::PanePanelController(QList<PaneDeclaration> declarations, Factory factory,
                                                   QString defaultsKey, QObject *parent)
    : QObject(parent), mDefaultsKey(std::move(defaultsKey))
{
    for (const PaneDeclaration &declaration : declarations) {
        auto propertyPane = factory ? factory(declaration.className) : nullptr;
        // A declaration the factory cannot serve is dropped before its group is noted, so a group
        // with no panes gets no panel.
        if (!propertyPane)
            continue;
        // The entry owns the pane; a QObject parent would delete it a second time.
        propertyPane->setParent(nullptr);
        if (!mGroups.contains(declaration.group))
            mGroups.append(declaration.group);
        mEntries.push_back(Entry{declaration, std::move(propertyPane), {}});
    }
    // Within a group, by order; groups keep the place of their first entry.
    std::stable_sort(mEntries.begin(), mEntries.end(), [this](const Entry &a, const Entry &b) {
        // For groups met as B, A, every B entry comes first, even if an A entry has a lower order.
        // The sort is stable, so equal orders keep their declared sequence.
        const auto ga = mGroups.indexOf(a.declaration.group);
        const auto gb = mGroups.indexOf(b.declaration.group);
        return ga != gb ? ga < gb : a.declaration.order < b.declaration.order;
    });
    if (auto app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            // Another document window became the active one.
            if (window && !(window->flags() & Qt::Tool))
                inspectAll();
        });
    }
}

PanePanelController::~PanePanelController()
{
    // The panes first, so they can take back what they lent their
    // views; the panels then delete the views.
    mEntries.clear();
    for (auto &panel : mPanels)
        delete panel.data();
    // The actions were made without a parent, so the panels do not delete them.
    for (auto &action : mToggleActions)
        delete action.data();
}

Pane *PanePanelController::propertyPane(const QString &className) const
{
    for (const Entry &entry : mEntries)
        if (entry.declaration.className == className)
            return entry.propertyPane.get();
    return nullptr;
}

QList<Pane *> PanePanelController::propertyPanes() const
{
    QList<Pane *> list;
    for (const Entry &entry : mEntries)
        list.append(entry.propertyPane.get());
    return list;
}

QWidget *PanePanelController::panel(const QString &group)
{
    if (!mGroups.contains(group))
        return nullptr;
    // Built on first request, and again if the window has since been deleted, as the QPointer then
    // reads null.
    if (!mPanels.value(group))
        mPanels.insert(group, buildPanel(group));
    return mPanels.value(group);
}

QToolButton *PanePanelController::sectionHeader(const QString &className) const
{
    for (const Entry &entry : mEntries)
        if (entry.declaration.className == className)
            return entry.header;
    return nullptr;
}

bool PanePanelController::isPinned(const QString &group) const
{
    // One pinned pane pins the whole group, since its panes share a window.
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry &entry) {
        return entry.declaration.group == group &&
               entry.declaration.visibility == PaneDeclaration::Visibility::Pinned;
    });
}

bool PanePanelController::declaredHidden(const QString &group) const
{
    // A single pane not declared Hidden is enough to show the group. Entries of other groups pass
    // the test so that they do not affect the answer.
    return std::all_of(mEntries.begin(), mEntries.end(), [&](const Entry &entry) {
        return entry.declaration.group != group ||
               entry.declaration.visibility == PaneDeclaration::Visibility::Hidden;
    });
}

QWidget *PanePanelController::buildPanel(const QString &group)
{
    auto *window = new PanePanelWindow(isPinned(group));
    // eventFilter reads the group back from this name, so the name has to stay equal to the group.
    window->setObjectName(group);
    window->setWindowTitle(StringTable::localizedString(QStringLiteral("Panes"), group));
    window->installEventFilter(this);
    auto *toggle = new QAction(window->windowTitle());
    toggle->setObjectName(group + QStringLiteral("PanelAction"));
    toggle->setCheckable(true);
    toggle->setShortcutContext(Qt::ApplicationShortcut);
    // A pinned panel is always shown: its entry stays checked and dimmed.
    toggle->setEnabled(!isPinned(group));
    // The panel toggles itself; the check follows what happened.
    connect(toggle, &QAction::triggered, this, [this, group] { togglePanel(group); });
    window->addAction(toggle);
    mToggleActions.insert(group, toggle);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    for (Entry &entry : mEntries) {
        if (entry.declaration.group != group)
            continue;
        // May be null; the section then has a header but no content, and the code below allows for
        // it.
        QWidget *view = entry.propertyPane->propertyPaneView();
        auto *header = new QToolButton(window);
        header->setObjectName(entry.declaration.className + QStringLiteral("Header"));
        header->setText(entry.declaration.displayName);
        header->setCheckable(true);
        header->setChecked(true);
        header->setAutoRaise(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setIcon(ThemedSvgIconEngine::icon(entry.declaration.image));
        header->setIconSize(QSize(16, 16));
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        entry.header = header;
        // The fold arrow beside the header folds the section as the header does.
        auto *fold = new QToolButton(window);
        fold->setObjectName(entry.declaration.className + QStringLiteral("Fold"));
        fold->setAutoRaise(true);
        fold->setFocusPolicy(Qt::NoFocus);
        fold->setArrowType(Qt::DownArrow);
        fold->setToolTip(tr("Fold or unfold %1").arg(entry.declaration.displayName));
        // The arrow only toggles the header, so both buttons lead through the one toggled handler
        // below.
        connect(fold, &QToolButton::clicked, header, &QToolButton::toggle);
        // A header reads as a title, not as a pressed button, folded or not.
        for (QToolButton *button : {header, fold})
            button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
        auto *headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->setSpacing(0);
        headerRow->addWidget(fold);
        headerRow->addWidget(header);
        headerRow->addStretch(1);
        layout->addLayout(headerRow);
        if (view) {
            view->setParent(window);
            view->setEnabled(!entry.propertyPane->shouldBeDimmed());
            layout->addWidget(view);
        }
        // The window is the context object, so the connection ends with it. Adjusting the size
        // lets the panel shrink or grow around what is left unfolded.
        connect(header, &QToolButton::toggled, window, [fold, view, window](bool unfolded) {
            fold->setArrowType(unfolded ? Qt::DownArrow : Qt::RightArrow);
            if (view)
                view->setVisible(unfolded);
            window->adjustSize();
        });
        // A panel has one shortcut: the first one declared in the group's sorted order wins.
        if (!entry.declaration.shortcut.isEmpty() && toggle->shortcut().isEmpty())
            toggle->setShortcut(entry.declaration.shortcut);
    }
    layout->addStretch(1);
    // Comes after the loop because restoring unchecks headers, which have to exist and be
    // connected for their views to hide.
    if (restorePanel(group, window))
        mGroupsWithSavedFrames.append(group);
    return window;
}

QAction *PanePanelController::toggleAction(const QString &group)
{
    // Calling panel() first makes sure the action exists, since buildPanel creates both.
    return panel(group) ? mToggleActions.value(group).data() : nullptr;
}

bool PanePanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        const QString group = watched->objectName();
        // The second test ignores a window that is not, or not yet, the registered panel of its
        // group.
        if (QAction *toggle = mToggleActions.value(group); toggle && mPanels.value(group) == watched)
            toggle->setChecked(event->type() == QEvent::Show);
    }
    return QObject::eventFilter(watched, event);
}

// Applies the saved folding, then the saved frame, and answers whether a usable frame was found.
// The order matters: folding resizes the window, and would undo a frame set before it. On false
// the folding still holds, and showPanels finds the window a place.
bool PanePanelController::restorePanel(const QString &group, QWidget *window)
{
    const QVariantMap saved =
        UserDefaults::standardUserDefaults().objectForKey(mDefaultsKey).toMap().value(group).toMap();
    const QStringList folded = saved.value(kFoldedKey).toStringList();
    for (Entry &entry : mEntries)
        if (entry.declaration.group == group && entry.header && folded.contains(entry.declaration.identifier))
            entry.header->setChecked(false);
    window->adjustSize();
    const auto frame = GeometryStrings::strictRectFromString(saved.value(kFrameKey).toString());
    if (!frame || frame->width() <= 0 || frame->height() <= 0)
        return false;
    const QRect rect = frame->toRect();
    window->setGeometry(PanelFrames::keptWithin(rect, PanelFrames::availableAreaFor(rect)));
    return true;
}

// The panel's present outer size plus the room its unfolded views may still need. Sections are
// stacked, so the widest growth counts but the heights add up: views that may grow by 20 by 30 and
// 50 by 10 reserve 50 more in width and 40 in height.
QSize PanePanelController::reservedSize(const QString &group, QWidget *window) const
{
    QSize size = PanelFrames::outerSize(window);
    int wider = 0;
    int taller = 0;
    for (const Entry &entry : mEntries) {
        if (entry.declaration.group != group || !entry.header || !entry.header->isChecked())
            continue;
        QWidget *view = entry.propertyPane->propertyPaneView();
        if (!view)
            continue;
        const QSize now = view->sizeHint();
        const QSize largest = entry.propertyPane->largestViewSize();
        // Starting from 0, a largest size below the present hint takes nothing away.
        wider = std::max(wider, largest.width() - now.width());
        taller += std::max(0, largest.height() - now.height());
    }
    return size + QSize(wider, taller);
}

void PanePanelController::showPanels(const QRect &besides, const QList<QWidget *> &tiledFirst)
{
    const QVariantMap saved = UserDefaults::standardUserDefaults().objectForKey(mDefaultsKey).toMap();
    // The panes show what is selected before the panels are measured,
    // so the sizes are those they open with.
    inspectAll();
    // First places, side by side, for whatever has none of its own yet.
    QList<QWidget *> unplaced = tiledFirst;
    for (const QString &group : mGroups) {
        // Builds the panel if need be, which also decides whether the group counts as having a
        // saved frame; the test below relies on that.
        QWidget *window = panel(group);
        if (!mGroupsWithSavedFrames.contains(group))
            unplaced.append(window);
    }
    if (!unplaced.isEmpty()) {
        QRect anchor = besides;
        // Without a valid rectangle, a single pixel at the origin picks the screen area.
        const QRect available = PanelFrames::availableAreaFor(besides.isValid() ? besides : QRect(0, 0, 1, 1));
        // With nothing to stand beside, the left half serves as the anchor: on an area of 1600 by
        // 900 it is 800 by 900.
        if (!anchor.isValid())
            anchor = QRect(available.topLeft(), QSize(available.width() / 2, available.height()));
        QList<QSize> sizes;
        for (QWidget *window : unplaced) {
            // Measured as they will show: styled, laid out.
            window->ensurePolished();
            if (window->layout())
                window->layout()->activate();
            window->adjustSize();
            // Windows passed in tiledFirst may belong to no group; their key is then empty and
            // they get their plain outer size.
            const QString group = mPanels.key(window);
            sizes.append(group.isEmpty() ? PanelFrames::outerSize(window) : reservedSize(group, window));
        }
        const QList<QPoint> places = PanelFrames::tileBeside(anchor, sizes, available);
        // Places are matched to windows by index, so sizes has to hold one entry per window in the
        // same order.
        for (qsizetype i = 0; i < unplaced.size(); ++i)
            unplaced[i]->move(places[i]);
        // Marks the groups as placed, so that a later call does not move a panel the user has
        // since dragged. Windows in tiledFirst are not remembered and are placed at each call.
        for (const QString &group : mGroups)
            if (!mGroupsWithSavedFrames.contains(group))
                mGroupsWithSavedFrames.append(group);
    }
    for (const QString &group : mGroups) {
        QWidget *window = panel(group);
        const QVariantMap state = saved.value(group).toMap();
        // Pinning outranks the saved state, and the saved state outranks the declaration, which
        // counts only for a group with no saved visibility.
        const bool visible = isPinned(group) ||
                             (state.contains(kVisibleKey) ? state.value(kVisibleKey).toBool() : !declaredHidden(group));
        window->setVisible(visible);
    }
}

void PanePanelController::setPanelVisible(const QString &group, bool visible)
{
    if (QWidget *window = panel(group)) {
        // Asking to hide a pinned panel does nothing.
        if (!visible && isPinned(group))
            return;
        window->setVisible(visible);
        if (visible)
            window->raise();
    }
}

void PanePanelController::togglePanel(const QString &group)
{
    QWidget *window = panel(group);
    if (!window)
        return;
    // A pinned panel is only ever brought forward.
    setPanelVisible(group, isPinned(group) || !window->isVisible());
    // Triggering a checkable action has already flipped its check, so it is set again from the
    // window's real state.
    mToggleActions.value(group)->setChecked(window->isVisible());
}

void PanePanelController::inspectAll()
{
    for (Entry &entry : mEntries)
        entry.propertyPane->inspectObjects();
}

void PanePanelController::savePanelGroups()
{
    QVariantMap all;
    for (const QString &group : mGroups) {
        // Looks in the table instead of calling panel(), so that saving does not build windows
        // nobody asked for.
        QWidget *window = mPanels.value(group);
        if (!window)
            continue;
        QVariantList folded;
        for (const Entry &entry : mEntries)
            if (entry.declaration.group == group && entry.header && !entry.header->isChecked())
                folded.append(entry.declaration.identifier);
        QVariantMap state;
        // The geometry without the window frame, to match setGeometry in restorePanel; saving the
        // outer rectangle would make the panel grow at each run.
        state.insert(kFrameKey, GeometryStrings::stringFromRect(QRectF(window->geometry())));
        state.insert(kVisibleKey, window->isVisible());
        state.insert(kFoldedKey, folded);
        all.insert(group, state);
    }
    auto &defaults = UserDefaults::standardUserDefaults();
    // Replaces the whole value under the key in one go, then writes it out at once.
    defaults.setObject(all, mDefaultsKey);
    defaults.synchronize();
}
