/*
 * Fetches the rundown over HTTP and turns its JSON into a list of items. The two steps are
 * separate: the fetch gives its completion an object or an error, and the caller passes the object
 * on to the parser. A failed fetch gives an empty value, which the parser answers with no list, so
 * the two can be chained without a check between them.
 */
#include "TodayServerManager.h"

#include <memory>

#include "TodayWidgetSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "platform/net/HTTPSession.h"

using platform::Value;

std::optional<std::string> TodayServerManager::rundownURL() {
    std::string host = TodayWidgetSettings::rundownFeedHost();
    if (host.empty()) return std::nullopt;
    return TodayWidgetSettings::rundownFeedScheme() + "://" + host + "/1.3/rundown/?device=phone&platform=ios";
}

void TodayServerManager::fetchRundown(RundownCompletion completion) {
    auto url = rundownURL();
    auto queue = platform::DispatchQueue::global();
    if (!url) {
        // Queued rather than called here, so the completion stays off the caller's stack, as it
        // does with a real request.
        queue->async([completion] {
            completion(Value(), platform::makeError(kErrorDomain, 1, "The widget's settings name no rundown host."));
        });
        return;
    }
    // A session per fetch, answering on a background queue; it lives until its answer.
    auto session = std::make_shared<platform::HTTPSession>();
    session->setCompletionQueue(queue);
    platform::HTTPRequest request(*url);
    request.maximumBodyBytes = platform::HTTPBodyLimits::kFeed;
    // The handler holds the session, which would otherwise lose its last owner here when this
    // function returns. The reset at its end lets go again, and needs the lambda to be mutable.
    session->dataTask(std::move(request), [session, completion](const platform::HTTPResponsePtr& response,
                                                                const std::string& data,
                                                                const platform::ErrorPtr& error) mutable {
        platform::ErrorPtr reason = error;
        Value result;
        if (!reason) {
            auto serializer = platform::HTTPResponseSerializer::json();
            serializer.setAcceptableStatusCodes({{200, 200}});
            Value parsed = serializer.responseObjectForResponse(response, data, &reason);
            // An error from the serializer is kept; code 2 is for a body that parsed into
            // something else, such as an array.
            if (parsed.isDictionary()) result = parsed;
            else if (!reason) reason = platform::makeError(kErrorDomain, 2, "The rundown is not a JSON object.");
        }
        completion(result, result.isDictionary() ? nullptr : reason);
        session.reset();
    });
}

void TodayServerManager::parseItems(const Value& json,
                                    const std::function<void(std::optional<std::vector<Item>>)>& completion) {
    if (!json.isDictionary()) return completion(std::nullopt);
    const Value& navigation = json["navigation"];
    if (!navigation.isDictionary()) return completion(std::nullopt);
    const Value& data = navigation["data"];
    if (!data.isArray()) return completion(std::nullopt);
    for (const auto& entry : data.arrayRef())
        if (!entry.isDictionary()) return completion(std::nullopt);
    std::vector<Item> list;
    // Signed on purpose: a feed of one entry gives -1, the loop does not run, and the answer is an
    // empty list rather than none.
    long n = static_cast<long>(data.count()) - 2;
    // Walking backwards, live items go to the front and the others to the back. With five entries
    // typed live, dvr, live, x, x the loop visits 2, 1, 0 and the list grows as [2], [2,1],
    // [0,2,1].
    for (long i = n - 1; i >= 0; --i) {
        try {
            Item item(data[static_cast<std::size_t>(i)]);
            if (item.type == "live") list.insert(list.begin(), item);
            else list.push_back(item);
        } catch (const SerializationError&) {
        }
    }
    completion(list);
}
