/*
 * Makes the player screen available to storyboards by calling VODPlayerViewController's own
 * registration.
 */
#include "player/ZTRPlayerScreens.h"

#include "player/VODPlayerViewController.h"

void ZTRPlayerScreens::registerInStoryboards() { VODPlayerViewController::registerInStoryboard(); }
