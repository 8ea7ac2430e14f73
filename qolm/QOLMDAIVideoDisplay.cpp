/*
 * Passes the ad kit's load, play and pause calls on to the daiDelegate. The two load calls that
 * carry subtitles drop them and end in load(), so the URL is turned into text in one place.
 */
#include "QOLMDAIVideoDisplay.h"

#include "platform/foundation/URL.h"

namespace {

// A URL value or a URL text; anything else is no URL.
std::optional<std::string> daiDisplayURLText(const platform::Value& streamURL) {
    if (streamURL.isURL()) return streamURL.url().absoluteString();
    if (const std::string* text = streamURL.asString()) return *text;
    return std::nullopt;
}

}  // namespace

void QOLMDAIVideoDisplay::loadStream(const platform::Value& streamURL, const platform::Value&) { load(streamURL); }

void QOLMDAIVideoDisplay::loadURL(const platform::Value& streamURL, const platform::Value&) { load(streamURL); }

void QOLMDAIVideoDisplay::load(const platform::Value& streamURL) {
    // The locked pointer keeps the delegate alive during the call. An unusable URL still reaches
    // it, as nullopt.
    if (auto delegate = daiDelegate()) delegate->daiRequestedLoadOfURL(daiDisplayURLText(streamURL));
}

void QOLMDAIVideoDisplay::play() {
    if (auto delegate = daiDelegate()) delegate->daiRequestedPlay();
}

void QOLMDAIVideoDisplay::pause() {
    if (auto delegate = daiDelegate()) delegate->daiRequestedPause();
}
