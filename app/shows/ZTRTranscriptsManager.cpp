/*
 * Downloads a captions XML document and hands back the text of its "p" elements as an array of
 * strings. loadModelWithUrl() starts the request, answer() runs the parser with this object as
 * delegate, and the parser callbacks gather the text in data_. One busy flag and one result buffer
 * serve the whole object, so loads run one at a time.
 */
#include "shows/ZTRTranscriptsManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "platform/net/HTTPSession.h"
#include "platform/net/HTTPTask.h"

using platform::Value;

std::shared_ptr<ZTRTranscriptsManager> ZTRTranscriptsManager::sharedManager() {
    static platform::SharedInstance<ZTRTranscriptsManager> instance;
    return instance.get();
}

ZTRTranscriptsManager::ZTRTranscriptsManager() = default;
ZTRTranscriptsManager::~ZTRTranscriptsManager() = default;

void ZTRTranscriptsManager::loadModelWithUrl(const std::optional<std::string>& url, Completion completion) {
    // A call made during a running load is dropped without its completion being called.
    if (!url || !completion || isbusy_) return;
    isbusy_ = true;
    session_ = std::make_shared<platform::HTTPSession>();
    session_->setResponseSerializer(platform::HTTPResponseSerializer::xmlParser());
    session_->requestSerializer().setMaximumBodyBytes(platform::HTTPBodyLimits::kCaptions);
    std::weak_ptr<ZTRTranscriptsManager> weak = weak_from_this();
    session_->GET(
        *url,
        [weak, completion](const platform::HTTPTaskPtr&, const Value& responseObject) {
            // If the manager is gone by now, the completion is not called; the failure branch
            // calls it in any case.
            if (auto self = weak.lock()) self->answer(responseObject, completion);
        },
        [weak, completion](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", Value(error));
            if (auto self = weak.lock()) self->isbusy_ = false;
            completion(Value(), error);
        });
}

void ZTRTranscriptsManager::answer(const Value& responseObject, const Completion& completion) {
    // The xmlParser() serializer delivers a parser that has not run yet, not finished data.
    auto parser = responseObject.objectAs<platform::XMLParser>();
    bool parsed = false;
    if (parser) {
        parser->setShouldProcessNamespaces(true);
        parser->setDelegate(std::static_pointer_cast<platform::XMLParserDelegate>(shared_from_this()));
        // Parsing happens inside this call, so data_ is complete when it returns.
        parsed = parser->parse();
        parser->setDelegate(std::weak_ptr<platform::XMLParserDelegate>());
    }
    // Cleared before the completion, so that the completion may start the next load.
    isbusy_ = false;
    // A well-formed document without any "p" counts as success and gives an empty array.
    if (parsed) {
        completion(data_, nullptr);
        return;
    }
    completion(Value(), platform::makeError(platform::Bundle::main().bundleIdentifier(), kEmptyXMLErrorCode,
                                            kEmptyXMLDescription));
}

// Starts afresh, so nothing from the previous document remains.
void ZTRTranscriptsManager::parserDidStartDocument(platform::XMLParser&) { data_ = Value::array(); }

void ZTRTranscriptsManager::didStartElement(platform::XMLParser&, const std::string&, const std::string&,
                                            const std::string& qualifiedName, const Attributes&) {
    // Only "p" starts a new string, so text in elements nested inside a paragraph is added to it.
    if (qualifiedName == "p") currentString_ = std::string();
}

void ZTRTranscriptsManager::foundCharacters(platform::XMLParser&, const std::string& string) {
    // One paragraph can arrive in several pieces: "Good " and "evening" join to "Good evening".
    // Text outside a paragraph is ignored.
    if (currentString_) *currentString_ += string;
}

void ZTRTranscriptsManager::didEndElement(platform::XMLParser&, const std::string&, const std::string&,
                                          const std::string& qualifiedName) {
    if (qualifiedName != "p" || !currentString_) return;
    // An empty paragraph is kept as an empty string.
    data_.push(Value(*currentString_));
    currentString_.reset();
}
