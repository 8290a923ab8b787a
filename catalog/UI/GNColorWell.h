#pragma once

// The colour well is shared with the editor's inspectors.
#include "platform/ColorWell.h"
