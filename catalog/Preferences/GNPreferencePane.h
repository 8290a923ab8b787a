#pragma once

// The preference pane base is shared with the editor's preferences.
#include "platform/PreferencePane.h"
