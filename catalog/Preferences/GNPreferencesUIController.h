#pragma once

#include "platform/Notification.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QToolBar>
#include <QVariantMap>
#include <memory>

class GNPreferencePane;
namespace Ui {
class GNPreferencesUI;
}

// The catalog's preferences window: a toolbar with one item per pane and the
// selected pane below it. The panes are listed in the resource
// "GNPreferences.plist" (identifier → class name, title, image) and made from
// a closed list of pane classes the first time they are selected; a class
// name that is not one of them is skipped.
//
// Closing the window has every pane made so far write its controls, commits
// the displayed values, saves the preferences, and only then delivers the
// notifications the panes posted, so the views reread the new values.
class GNPreferencesUIController : public QObject
{
    Q_OBJECT
public:
    static inline const QString DefaultPaneListPath = QStringLiteral(":/GNPreferences.plist");
    static inline const QString ToolbarIdentifier = QStringLiteral("PrefsToolbar");

    // A controller on the pane list at that path (the resource by default).
    explicit GNPreferencesUIController(const QString &paneListPath = DefaultPaneListPath, QObject *parent = nullptr);
    ~GNPreferencesUIController() override;

    // The preferences window of the run, made at the first call.
    static GNPreferencesUIController *sharedController();
    // A pane of a class of the closed list; null for any other name.
    static std::unique_ptr<GNPreferencePane> makePane(const QString &className);
    // The class names of the closed list.
    static QStringList paneClassNames();

    // The window, set up at the first call.
    QMainWindow *window();
    // Shows the window on the pane selected last (the first at first).
    void showWindow();

    void selectPane(const QString &identifier);
    const QString &selectedIdentifier() const { return mSelectedIdentifier; }
    const QStringList &paneIdentifiers() const { return mPrefsIdentifiers; }
    // The pane made for that identifier; null while it has not been made.
    GNPreferencePane *pane(const QString &identifier) const;
    QToolBar *toolbar() const { return mToolbar; }

    // Writes, commits, saves and delivers, as closing the window does.
    void windowWillClose();
    // Delivers the notification when the values being closed have been
    // committed (at once when no closing is under way).
    void postAfterCommit(const Notification &notification);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void prefsPaneSelection(QAction *item);

    QString mPaneListPath;
    std::unique_ptr<Ui::GNPreferencesUI> mUi;
    QPointer<QMainWindow> mPrefWindow;
    QPointer<QToolBar> mToolbar;
    QPointer<QActionGroup> mToolbarItems;
    QVariantMap mPrefsDict;
    QStringList mPrefsIdentifiers;
    std::map<QString, std::unique_ptr<GNPreferencePane>> mPrefPanes;
    QString mSelectedIdentifier;
    bool mClosing = false;
    QList<Notification> mPendingNotifications;
};
