#include "QOLMMPXSMILParser.h"

#include "QOLMEnums.h"
#include "platform/foundation/StringUtils.h"

std::string QOLMMPXSMILParser::contentParameterKey(const std::string& paramName) {
    static const char* const kPrefixed[] = {"PrimaryCategoryName", "SeasonNumber", "EpisodeNumber",
                                            "SeriesTitle",         "EpisodeFlag",  "ClosedCaptionURL"};
    for (const char* name : kPrefixed)
        if (paramName == name) return "tp:" + paramName;
    return paramName;
}

void QOLMMPXSMILParser::parserDidStartDocument(platform::XMLParser& parser) {
    QOLMSMILParser::parserDidStartDocument(parser);
    contentParameters_ = platform::Value::dictionary();
    contentEndTimes_.clear();
    currentRefNodeAttributes_ = {};
}

void QOLMMPXSMILParser::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                        const std::string&, const Attributes& attributes) {
    if (elementName == "video")
        parseVideoNodeWithAttributes(attributes.dictionary());
    else if (elementName == "param")
        paramStart(attributes);
    else if (elementName == "ref")
        refStart(attributes);
    // "meta" and every other element carry nothing the player uses.
}

void QOLMMPXSMILParser::paramStart(const Attributes& attributes) {
    const std::string* name = attributes.find("name");
    const std::string* value = attributes.find("value");
    if (name && *name == "isException" && value && *value == "true") {
        platform::Value abstract =
            currentRefNodeAttributes_.isDictionary() ? currentRefNodeAttributes_["abstract"] : platform::Value();
        setException(platform::Value::dictionary(
            {{"Description", abstract.isString() ? abstract : platform::Value("Undefined parse error")}}));
    } else if (name && *name == "exception" && exception().isDictionary()) {
        QOLMErrorEvent event = value && *value == "GeoLocationBlocked" ? QOLMErrorEvent::videoGeoBlocked
                                                                       : QOLMErrorEvent::smilParser;
        // The base aborts the parse at this element's end.
        exception().set("ErrorEvent", platform::Value(rawValue(event)));
    }
    if (!name) return;  // nothing to store it under
    contentParameters_.set(contentParameterKey(*name), value ? platform::Value(*value) : platform::Value());
}

void QOLMMPXSMILParser::refStart(const Attributes& attributes) {
    currentRefNodeAttributes_ = attributes.dictionary();
    const std::string* src = attributes.find("src");
    bool tagged = attributes.contains("tags");
    int adCallType = src ? adCallTypeForURLString(*src) : 0;
    if (tagged && adCallType == 1) return;  // an ad node of another ad server: not content
    if (tagged && adCallType == 2) {
        content().set("IMAAdCallURL", platform::Value(*src));
        return;
    }
    if (const std::string* clipEnd = attributes.find("clipEnd")) contentEndTimes_.push_back(*clipEnd);
    content().set("ContentNode", currentRefNodeAttributes_);
    content().set("ContentURL", src ? platform::Value(*src) : platform::Value());
}

void QOLMMPXSMILParser::parserDidEndDocument(platform::XMLParser& parser) {
    platform::Value node = content().isDictionary() ? content()["ContentNode"] : platform::Value();
    // Without a content `ref` the parameters describe nothing and are dropped.
    if (node.isDictionary()) {
        platform::Value merged = node.mutableCopy();
        for (const auto& [key, value] : contentParameters_.dictRef()) merged.set(key, value);
        if (!contentEndTimes_.empty()) {
            merged.set("tp:ChapterStartTimes", platform::Value(platform::strings::join(contentEndTimes_, ",")));
        }
        content().set("ContentNode", merged);
    }
    QOLMSMILParser::parserDidEndDocument(parser);
}
