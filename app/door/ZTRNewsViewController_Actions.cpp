#include "common/components/ZTRButton.h"
#include "door/ZTRNewsViewController.h"
#include "platform/ui/UIStoryboardSegue.h"

void ZTRNewsViewController::fullStoryPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::fullVideoPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::fullPhotoPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::playVideo(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::playShowSegment(const platform::Value&) {}
void ZTRNewsViewController::indepthPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::navigateToGallary(const std::string&, const std::string&, const platform::Value&, long) {}
void ZTRNewsViewController::openConditionalPromo() {}
void ZTRNewsViewController::loadLivestreamVideo() {}
void ZTRNewsViewController::bookmarkPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::photoBookmarkPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::videoBookmarkPressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::sharePressed(const std::shared_ptr<ZTRButton>&) {}
void ZTRNewsViewController::prepareForSegue(platform::UIStoryboardSegue&, const platform::Value&) {}
