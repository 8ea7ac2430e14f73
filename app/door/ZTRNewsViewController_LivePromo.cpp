#include "door/ZTRNewsViewController.h"
#include "promos/ZTRNPromoView.h"

void ZTRNewsViewController::updateLiveStreamPromoPosition(bool, double) {}
void ZTRNewsViewController::loadLiveStreamModel() {}
void ZTRNewsViewController::checkForFirstTimeAppLaunch() {}
void ZTRNewsViewController::didDismissZTRNPromoViewController() {}
void ZTRNewsViewController::registerLivePromoTitleVariable() {}
