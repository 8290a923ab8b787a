#pragma once

#include "platform/Interface/PaneDeclaration.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class Pane;
class QAction;
class QToolButton;
class QWidget;

// The pane-panel framework: makes one pane per declaration (through
// the program's factory, so only the program's own classes can be named),
// shows the panes of each group one under another in a floating tool
// window, each under a header that folds it away, and remembers between runs
// where each panel stood, whether it was shown and which panes were
// folded (in the user defaults, under the key given).
//
// Panels are made on the first showPanels() or panel() call. A hidden
// declaration's panel starts closed; a pinned one cannot be closed. Each
// group has a checkable toggle action (checked while the panel is shown)
// for the program's Window menus; a declaration's shortcut becomes that
// action's key, application-wide, so it works whichever window is active
// and brings back a hidden panel.
class PanePanelController : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<Pane>(const QString &className)>;

    PanePanelController(QList<PaneDeclaration> declarations, Factory factory, QString defaultsKey,
                             QObject *parent = nullptr);
    ~PanePanelController() override;

    // The pane of that class; null when no declaration made one.
    Pane *propertyPane(const QString &className) const;
    QList<Pane *> propertyPanes() const;
    // The groups in the order of their first declaration.
    const QStringList &groups() const { return mGroups; }
    // The group's panel, made at the first call; null for an unknown group.
    QWidget *panel(const QString &group);
    // The header button of a pane's section (checked while unfolded).
    QToolButton *sectionHeader(const QString &className) const;

    // The group's show-or-hide action (made with the panels); null for an
    // unknown group.
    QAction *toggleAction(const QString &group);

    // Makes every panel, restores what was saved and shows the panels that
    // were shown (or, the first time, those not declared hidden). Panels
    // with no saved frame are tiled beside the given frame (a main window),
    // after the windows of tiledFirst, each with room for the largest its
    // panes grow to (given the whole free area, they stand in columns
    // from its right edge); saved frames are kept on screen.
    void showPanels(const QRect &besides = QRect(), const QList<QWidget *> &tiledFirst = {});
    void setPanelVisible(const QString &group, bool visible);
    void togglePanel(const QString &group);
    // Asks every pane to show what is selected now (also done when
    // another window becomes the active one).
    void inspectAll();

    // Writes the panels' frames, visibility and folded sections.
    void savePanelGroups();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        PaneDeclaration declaration;
        std::unique_ptr<Pane> propertyPane;
        QPointer<QToolButton> header;
    };
    QWidget *buildPanel(const QString &group);
    // True when a saved frame was put back.
    bool restorePanel(const QString &group, QWidget *window);
    // The panel's outer size with room for its panes' largest views,
    // so a panel that grows later meets no other panel.
    QSize reservedSize(const QString &group, QWidget *window) const;
    bool isPinned(const QString &group) const;
    bool declaredHidden(const QString &group) const;

    std::vector<Entry> mEntries;
    QStringList mGroups;
    QString mDefaultsKey;
    QHash<QString, QPointer<QWidget>> mPanels;
    QHash<QString, QPointer<QAction>> mToggleActions;
    QStringList mGroupsWithSavedFrames;
};
