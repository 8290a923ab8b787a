/*
 * Builds the one shared settings object on first use, for every caller.
 */
#include "platform/Foundation/SoftwareUpdater.h"

SoftwareUpdater &SoftwareUpdater::sharedUpdater()
{
    static SoftwareUpdater updater;
    return updater;
}
