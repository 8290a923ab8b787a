#pragma once

#include "platform/Interface/BorderlessPanel.h"

// The catalog's about panel: borderless, hidden by any key or click in it.
class GNAboutPanel : public BorderlessPanel
{
    Q_OBJECT
public:
    using BorderlessPanel::BorderlessPanel;
};
