#include "platform/net/HTTPResponseSerializer.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/foundation/JSON.h"
#include "platform/net/HTTPError.h"
#include "platform/xml/XMLParser.h"

namespace platform {

bool HTTPResponseSerializer::validateResponse(const HTTPResponsePtr& response, const std::string& data,
                                              ErrorPtr* error) const {
    if (!response) return true;
    int status = response->statusCode();
    bool ok = std::any_of(acceptable_.begin(), acceptable_.end(),
                          [&](const auto& range) { return status >= range.first && status <= range.second; });
    if (ok) return true;
    if (error) {
        Value info = Value::dictionary({
            {kHTTPErrorStatusCodeKey, status},
            {kHTTPErrorResponseKey, std::static_pointer_cast<Object>(response)},
            {kHTTPErrorResponseDataKey, Value::data(data)},
        });
        std::string description = "Request failed: " + HTTPResponse::localizedStringForStatusCode(status) + " (" +
                                  std::to_string(status) + ")";
        *error = makeURLError(kURLErrorBadServerResponse, response->url().absoluteString(), info);
        (*error)->userInfo().set(kLocalizedDescriptionKey, description);
    }
    return false;
}

Value HTTPResponseSerializer::responseObjectForResponse(const HTTPResponsePtr& response, const std::string& data,
                                                        ErrorPtr* error) const {
    ErrorPtr failure;
    if (!validateResponse(response, data, &failure)) {
        if (error) *error = failure;
        return {};
    }
    switch (kind_) {
        case Kind::Data:
            return Value::data(data);
        case Kind::XMLParser:
            return Value(std::make_shared<XMLParser>(data));
        case Kind::JSON: {
            bool blank = std::all_of(data.begin(), data.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
            if (blank) return {};
            ErrorPtr parseError;
            Value object = json::parse(data, &parseError);
            if (parseError || object.isNone()) {
                if (!parseError) parseError = makeError(json::kJSONErrorDomain, json::kJSONReadCorruptError, "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
                if (response) {
                    parseError->userInfo().set(kURLErrorFailingURLStringKey, response->url().absoluteString());
                    parseError->userInfo().set(kHTTPErrorResponseKey, std::static_pointer_cast<Object>(response));
                }
                if (error) *error = parseError;
                return {};
            }
            return object;
        }
    }
    return {};
}

}  // namespace platform
