#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// The targeting of one banner. Every field is optional; the four targeting
// keys go into the request's custom targeting, the content URL beside it.
class ZTRAdvertisementsParam : public platform::Object {
public:
    using Text = std::optional<std::string>;

    const Text& collectionSlug() const { return collectionSlug_; }
    void setCollectionSlug(Text value) { collectionSlug_ = std::move(value); }
    const Text& articleSlug() const { return articleSlug_; }
    void setArticleSlug(Text value) { articleSlug_ = std::move(value); }
    // A value that starts with an integer stands for "the next slot of this ad unit".
    const Text& position() const { return position_; }
    void setPosition(Text value) { position_ = std::move(value); }
    const Text& ptype() const { return ptype_; }
    void setPtype(Text value) { ptype_ = std::move(value); }
    const Text& contentUrl() const { return contentUrl_; }
    void setContentUrl(Text value) { contentUrl_ = std::move(value); }

    // A new mutable dictionary: "collection", "cid", "pos", "ptype" in that
    // order, each only when set. The content URL is not in it.
    platform::Value getParamAsDictionary() const;

    std::string className() const override { return "ZTRAdvertisementsParam"; }

private:
    Text collectionSlug_;
    Text articleSlug_;
    Text position_;
    Text ptype_;
    Text contentUrl_;
};
