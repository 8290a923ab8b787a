#pragma once

#include "platform/Interface/PreferencesWindowController.h"

#include <QStringList>
#include <memory>

namespace Ui {
class GNPrintPagewrightPreferencesUI;
}

// The editor's preferences window, on the pane list
// "GNPrintPagewrightPreferences.plist" (general, guides and grids, updates).
// Closing it commits and saves the layout preferences, which the document,
// the page view and the layout model read.
class GNPrintPagewrightPreferencesUIController : public PreferencesWindowController
{
    Q_OBJECT
public:
    static inline const QString DefaultPaneListPath = QStringLiteral(":/editor/GNPrintPagewrightPreferences.plist");

    explicit GNPrintPagewrightPreferencesUIController(const QString &paneListPath = DefaultPaneListPath,
                                                      QObject *parent = nullptr);
    ~GNPrintPagewrightPreferencesUIController() override;

    // The preferences window of the run, made at the first call.
    static GNPrintPagewrightPreferencesUIController *sharedController();
    static std::unique_ptr<PreferencePane> makePane(const QString &className);
    static QStringList paneClassNames();

protected:
    QMainWindow *loadWindow(QWidget **contentView) override;
    std::unique_ptr<PreferencePane> createPane(const QString &className) const override;
    void commitAndSavePreferences() override;

private:
    std::unique_ptr<Ui::GNPrintPagewrightPreferencesUI> mUi;
};
