#pragma once

#include "platform/PreferencePane.h"

// A pane of the editor's preferences window: it edits the displayed values
// of the layout preferences (GNPrintPagewrightPreferences), which the window
// commits and saves when it closes.
class GNPrintPagewrightPreferencePane : public GNPreferencePane
{
    Q_OBJECT
public:
    using GNPreferencePane::GNPreferencePane;

protected:
    QVariantMap &displayedValues() const override;
    // The editor's panes post nothing at closing (the layout preferences
    // announce their own change when committed).
    QList<Notification> closingNotifications() const override { return {}; }
};
