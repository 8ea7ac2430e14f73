#include "platform/net/HTTPHeaders.h"

#include <algorithm>
#include <cctype>

namespace platform {

HTTPHeaders::HTTPHeaders(std::initializer_list<Field> fields) {
    for (const auto& [name, value] : fields) add(name, value);
}

bool HTTPHeaders::sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string> HTTPHeaders::value(std::string_view name) const {
    for (const auto& [key, v] : fields_)
        if (sameName(key, name)) return v;
    return std::nullopt;
}

std::optional<std::string> HTTPHeaders::combinedValue(std::string_view name) const {
    std::optional<std::string> result;
    for (const auto& [key, v] : fields_) {
        if (!sameName(key, name)) continue;
        if (result)
            *result += ", " + v;
        else
            result = v;
    }
    return result;
}

std::vector<std::string> HTTPHeaders::values(std::string_view name) const {
    std::vector<std::string> result;
    for (const auto& [key, v] : fields_)
        if (sameName(key, name)) result.push_back(v);
    return result;
}

void HTTPHeaders::set(std::string_view name, std::string value) {
    auto first = std::find_if(fields_.begin(), fields_.end(), [&](const Field& f) { return sameName(f.first, name); });
    if (first == fields_.end()) {
        fields_.emplace_back(std::string(name), std::move(value));
        return;
    }
    first->second = std::move(value);
    fields_.erase(std::remove_if(std::next(first), fields_.end(), [&](const Field& f) { return sameName(f.first, name); }),
                  fields_.end());
}

void HTTPHeaders::add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }

void HTTPHeaders::remove(std::string_view name) {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(), [&](const Field& f) { return sameName(f.first, name); }),
                  fields_.end());
}

Value HTTPHeaders::dictionary() const {
    Value result = Value::dictionary();
    for (const auto& [key, v] : fields_) {
        bool seen = false;
        for (const auto& [existing, unused] : result.dictRef()) {
            if (sameName(existing, key)) {
                seen = true;
                break;
            }
        }
        if (!seen) result.set(key, *combinedValue(key));
    }
    return result;
}

}  // namespace platform
