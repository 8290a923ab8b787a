#pragma once

#include "platform/Interface/PreferencePane.h"

// A pane of the editor's preferences window: it edits the displayed values
// of the layout preferences (GNPrintPagewrightPreferences), which the window
// commits and saves when it closes. The editor's panes post nothing at
// closing: the layout preferences announce their own change when committed.
class GNPrintPagewrightPreferencePane : public PreferencePane
{
    Q_OBJECT
public:
    using PreferencePane::PreferencePane;

protected:
    QVariantMap &displayedValues() const override;
};
