#pragma once

#include <memory>

#include "story/headers/ZTRArticleHeaderView.h"

// The photo header of a story: a picture (4:3 on phones, 16:9 on iPad) with
// the title block under it (phones) or over its top (iPad).
class ZTRArticlePhotoView : public ZTRArticleHeaderView {
public:
    // initWithFrame:
    static std::shared_ptr<ZTRArticlePhotoView> make(platform::CGRect frame = platform::CGRectZero);

    std::string className() const override { return "ZTRArticlePhotoView"; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRArticlePhotoView(Token, platform::CGRect frame)
        : ZTRArticleHeaderView(frame, ZTRArticleHeaderLayout::Kind::Photo) {}
};
