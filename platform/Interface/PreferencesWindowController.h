#pragma once

#include "platform/Interface/PreferencesWindowClosing.h"
#include "platform/Foundation/Notification.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QToolBar>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class PreferencePane;

// A program's preferences window: a toolbar with one item per pane and the
// selected pane below it. The panes are listed in a property-list resource
// (identifier → "ClassName", "Title", "Image") and made, the first time they
// are selected, from the program's closed list of pane classes; a class
// name not in it is skipped.
//
// Closing the window has every pane made so far write its controls
// ("PreferenceWindowClosing"), commits and saves the program's preferences,
// and only then delivers the notifications the panes posted, so the views
// reread the new values. Each program supplies its window's interface file,
// its pane classes and its preferences.
class PreferencesWindowController : public QObject, public PreferencesWindowClosing
{
    Q_OBJECT
public:
    static inline const QString ToolbarIdentifier = QStringLiteral("PrefsToolbar");

    // A program's closed list of pane classes, by class name.
    using PaneMaker = std::function<std::unique_ptr<PreferencePane>()>;
    using PaneClassList = std::vector<std::pair<QString, PaneMaker>>;
    template<class Pane>
    static std::pair<QString, PaneMaker> paneClass(const char *name)
    {
        return {QString::fromLatin1(name), [] { return std::make_unique<Pane>(); }};
    }
    // A pane of the class of that name; null for a name not in the list.
    static std::unique_ptr<PreferencePane> makePaneOfClass(const PaneClassList &classes, const QString &className);
    static QStringList classNames(const PaneClassList &classes);

    ~PreferencesWindowController() override;

    // The window, set up at the first call.
    QMainWindow *window();
    // Shows the window on the pane selected last (the first at first).
    void showWindow();

    void selectPane(const QString &identifier);
    const QString &selectedIdentifier() const { return mSelectedIdentifier; }
    const QStringList &paneIdentifiers() const { return mPrefsIdentifiers; }
    // The pane made for that identifier; null while it has not been made.
    PreferencePane *pane(const QString &identifier) const;
    QToolBar *toolbar() const { return mToolbar; }

    // Writes, commits, saves and delivers, as closing the window does.
    void windowWillClose();
    void postAfterCommit(const Notification &notification) override;

protected:
    explicit PreferencesWindowController(const QString &paneListPath, QObject *parent = nullptr);

    // The window from the program's interface file, and the view that shows
    // the selected pane (laid out vertically).
    virtual QMainWindow *loadWindow(QWidget **contentView) = 0;
    // A pane of the program's closed list; null for any other name.
    virtual std::unique_ptr<PreferencePane> createPane(const QString &className) const = 0;
    // Makes the displayed values current and saves them.
    virtual void commitAndSavePreferences() = 0;
    // The resource folder of the toolbar images (the project's pane icons).
    virtual QString imageFolder() const { return QStringLiteral(":/icons/preferences/"); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void prefsPaneSelection(QAction *item);

    QString mPaneListPath;
    QPointer<QMainWindow> mPrefWindow;
    QPointer<QWidget> mContentView;
    QPointer<QToolBar> mToolbar;
    QPointer<QActionGroup> mToolbarItems;
    QVariantMap mPrefsDict;
    QStringList mPrefsIdentifiers;
    std::map<QString, std::unique_ptr<PreferencePane>> mPrefPanes;
    QString mSelectedIdentifier;
    bool mClosing = false;
    QList<Notification> mPendingNotifications;
};
