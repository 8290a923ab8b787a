/*
 * Makes the program's one shared updater on its first request.
 */
#include "platform/SoftwareUpdater.h"

SoftwareUpdater &SoftwareUpdater::sharedUpdater()
{
    static SoftwareUpdater updater;
    return updater;
}
