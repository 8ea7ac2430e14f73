/*
 * Makes a photo header in two steps: construct it, then add its subviews.
 */
#include "story/headers/ZTRArticlePhotoView.h"

std::shared_ptr<ZTRArticlePhotoView> ZTRArticlePhotoView::make(platform::CGRect frame) {
    auto view = std::make_shared<ZTRArticlePhotoView>(Token{}, frame);
    view->setUpHeader("[photo]");
    return view;
}
