/*
 * Answers the orientation query with a fixed mask, whatever the state.
 */
#include "bookmarks/ZTRBookmarkNavigationController.h"

#include "platform/ui/UIOrientation.h"

unsigned ZTRBookmarkNavigationController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}
