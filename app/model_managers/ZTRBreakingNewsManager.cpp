#include "model_managers/ZTRBreakingNewsManager.h"

#include "model_managers/ZTRBreakingNews.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPTask.h"
#include "services/ZTRBreakingNewsService.h"

using platform::Value;

std::shared_ptr<ZTRBreakingNewsManager> ZTRBreakingNewsManager::sharedManager() {
    static platform::SharedInstance<ZTRBreakingNewsManager> instance;
    return instance.get();
}

void ZTRBreakingNewsManager::loadModel(const Type& type, Block block) {
    ZTRBreakingNewsService::sharedService()->requestService(
        type,
        [block](const platform::HTTPTaskPtr& task, const Value& parser) {
            auto manager = sharedManager();
            manager->serializeModel(parser);
            auto xml = parser.objectAs<platform::XMLParser>();
            platform::ErrorPtr parseError =
                xml ? xml->parserError()
                    : platform::makeError(platform::kXMLParserErrorDomain, platform::kXMLParserEmptyDocumentError,
                                          "No document to parse");
            if (parseError) {
                if (block) block(Value(), parseError);
                return;
            }
            auto response = task ? task->response() : nullptr;
            manager->lastModified_ = response ? response->valueForHTTPHeaderField("Etag") : std::nullopt;
            if (block) block(manager->breakingNews_, nullptr);
        },
        [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
            ZTR_LOG(DEBUG, "Error: %@", Value(error));
            if (block) block(Value(), error);
        });
}

void ZTRBreakingNewsManager::serializeModel(const Value& parserValue) {
    auto parser = parserValue.objectAs<platform::XMLParser>();
    if (!parser) return;
    parser->setShouldProcessNamespaces(true);
    auto self = std::dynamic_pointer_cast<platform::XMLParserDelegate>(shared_from_this());
    parser->setDelegate(self);
    parser->parse();
    parser->setDelegate(std::weak_ptr<platform::XMLParserDelegate>());
}

bool ZTRBreakingNewsManager::writeBreakingNewsLastModified() const {
    if (!lastModified_) return false;
    std::string path = platform::files::join(platform::Sandbox::documents(), ZTRBreakingNews::kLastModifiedFileName);
    return platform::files::writeAtomically(path, *lastModified_);
}

Value ZTRBreakingNewsManager::breakingNewsItems() const {
    std::lock_guard<std::mutex> lock(itemsMutex_);
    return breakingNewsItems_;
}

void ZTRBreakingNewsManager::setBreakingNewsItems(Value items) {
    std::lock_guard<std::mutex> lock(itemsMutex_);
    breakingNewsItems_ = std::move(items);
}

void ZTRBreakingNewsManager::parserDidStartDocument(platform::XMLParser&) { xmlBreakingNews_ = Value::dictionary(); }

void ZTRBreakingNewsManager::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                             const std::string&, const Attributes& attributes) {
    elementName_ = elementName;
    if (elementName == "item") {
        currentDictionary_ = Value::dictionary();
    } else if (elementName == "ztrNewsTicker") {
        const std::string* flag = attributes.find("active");
        active_ = flag ? Value(*flag) : Value();
    }
    outstring_.clear();
}

void ZTRBreakingNewsManager::foundCharacters(platform::XMLParser&, const std::string& string) {
    if (elementName_) outstring_ += string;
}

void ZTRBreakingNewsManager::didEndElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                           const std::string&) {
    if (elementName == "item") {
        Value items = xmlBreakingNews_["item"];
        if (!items.isArray()) {
            items = Value::array();
            xmlBreakingNews_.set("item", items);
        }
        if (currentDictionary_.isDictionary()) items.push(currentDictionary_);
        currentDictionary_ = Value();
    } else {
        // Nothing happens while no item is open.
        currentDictionary_.set(elementName, outstring_);
    }
    elementName_.reset();
}

void ZTRBreakingNewsManager::parserDidEndDocument(platform::XMLParser&) {
    if (active_ != Value("1")) {
        // An inactive ticker has no items to show; its flag stays for the caller.
        setBreakingNewsItems(Value::array());
        breakingNews_ = Value::array();
        return;
    }
    Value rawItems = xmlBreakingNews_["item"];
    setBreakingNewsItems(rawItems);
    Value items = Value::array();
    for (const Value& raw : feedItems(rawItems)) {
        auto item = std::make_shared<ZTRBreakingNews>();
        auto field = [&raw](const char* key) -> std::optional<std::string> {
            Value value = raw.isDictionary() ? raw[key] : Value();
            const std::string* text = value.asString();
            return text ? std::optional<std::string>(*text) : std::nullopt;
        };
        item->type = field("type");
        item->prefix = field("prefix");
        item->headline = field("headline");
        item->link = field("link");
        item->typeName = field("typeName");
        item->slug = field("slug");
        items.push(Value(item));
    }
    breakingNews_ = items;
}
