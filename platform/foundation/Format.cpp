#include "platform/foundation/Format.h"

#include <cstdio>
#include <vector>

namespace platform {
namespace {
// Text under a %s-style spec (width, precision, '-' flag), at any length.
std::string padded(const std::string& spec, const std::string& text) {
    if (spec.size() == 1) return text;
    std::vector<char> buf(text.size() + 512);
    std::snprintf(buf.data(), buf.size(), (spec + "s").c_str(), text.c_str());
    return buf.data();
}
}  // namespace

std::string formatValues(std::string_view format, std::initializer_list<Value> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    auto next = args.begin();
    auto take = [&]() -> Value { return next == args.end() ? Value() : *next++; };

    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        std::size_t start = i++;
        if (i >= format.size()) {
            out += '%';
            break;
        }
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        std::string spec = "%";
        while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos)
            spec += format[i++];
        auto number = [&](bool allowStar) {
            if (allowStar && i < format.size() && format[i] == '*') {
                spec += std::to_string(take().integerValue());
                ++i;
                return;
            }
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') spec += format[i++];
        };
        number(true);
        if (i < format.size() && format[i] == '.') {
            spec += format[i++];
            number(true);
        }
        while (i < format.size() && std::string_view("hlqLzjt").find(format[i]) != std::string_view::npos) ++i;
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        char conv = format[i];
        char buf[512];
        switch (conv) {
            case '@': {
                out += padded(spec, take().description());
                break;
            }
            case 'd': case 'i': {
                std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), take().integerValue());
                out += buf;
                break;
            }
            case 'u': case 'x': case 'X': case 'o': {
                std::snprintf(buf, sizeof buf, (spec + "ll" + conv).c_str(),
                              static_cast<unsigned long long>(take().integerValue()));
                out += buf;
                break;
            }
            case 'c': {
                out += static_cast<char>(take().integerValue());
                break;
            }
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
                std::snprintf(buf, sizeof buf, (spec + conv).c_str(), take().doubleValue());
                out += buf;
                break;
            }
            case 's': {
                out += padded(spec, take().description());
                break;
            }
            case 'p': {
                Value v = take();
                std::snprintf(buf, sizeof buf, "%p", v.identity());
                out += buf;
                break;
            }
            default:
                out.append(format.substr(start, i - start + 1));
                break;
        }
    }
    return out;
}

}  // namespace platform
