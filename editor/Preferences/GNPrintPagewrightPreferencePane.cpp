/*
 * Hands the preference panes the shared layout preferences' displayed values by reference, so
 * edits go straight into that map.
 */
#include "editor/Preferences/GNPrintPagewrightPreferencePane.h"

#include "layout/Preferences/GNPrintPagewrightPreferences.h"

QVariantMap &GNPrintPagewrightPreferencePane::displayedValues() const
{
    return GNPrintPagewrightPreferences::sharedInstance()->displayedValues();
}
