/*
 * Connects panes to the one map of displayed values in the shared GNPreferences, and supplies the
 * default closing notification.
 */
#include "catalog/Preferences/GNPreferencePane.h"

#include "core/Preferences/GNPreferences.h"

QVariantMap &GNPreferencePane::displayedValues() const
{
    return GNPreferences::sharedInstance()->displayedValues();
}

QList<Notification> GNPreferencePane::closingNotifications() const
{
    return {notificationNamed(DataChangedNotification)};
}
