#pragma once

#include "platform/Interface/PreferencePane.h"

// A pane of the catalog's preferences window: it edits the displayed values
// of the catalog's preferences (GNPreferences), which the window commits and
// saves when it closes, and announces at closing that they changed
// ("Preferences_DataChanged").
class GNPreferencePane : public PreferencePane
{
    Q_OBJECT
public:
    static inline const QString DataChangedNotification = QStringLiteral("Preferences_DataChanged");

    using PreferencePane::PreferencePane;

protected:
    QVariantMap &displayedValues() const override;
    QList<Notification> closingNotifications() const override;
};
