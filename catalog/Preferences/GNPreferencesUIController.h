#pragma once

#include "platform/Interface/PreferencesWindowController.h"

#include <QStringList>
#include <memory>

namespace Ui {
class GNPreferencesUI;
}

// The catalog's preferences window, on the pane list "GNPreferences.plist";
// closing it commits and saves GNPreferences (see
// PreferencesWindowController).
class GNPreferencesUIController : public PreferencesWindowController
{
    Q_OBJECT
public:
    static inline const QString DefaultPaneListPath = QStringLiteral(":/GNPreferences.plist");

    // A controller on the pane list at that path (the resource by default).
    explicit GNPreferencesUIController(const QString &paneListPath = DefaultPaneListPath, QObject *parent = nullptr);
    ~GNPreferencesUIController() override;

    // The preferences window of the run, made at the first call.
    static GNPreferencesUIController *sharedController();
    // A pane of a class of the closed list; null for any other name.
    static std::unique_ptr<PreferencePane> makePane(const QString &className);
    // The class names of the closed list.
    static QStringList paneClassNames();

protected:
    QMainWindow *loadWindow(QWidget **contentView) override;
    std::unique_ptr<PreferencePane> createPane(const QString &className) const override;
    void commitAndSavePreferences() override;

private:
    std::unique_ptr<Ui::GNPreferencesUI> mUi;
};
