#pragma once

#include <string>

namespace ztr::test {

// The value of one query key in a feed-server collector line
// ("GET /levt/event?ts=...&event=start&... -> 200 levt/ok.txt"); "" when absent.
inline std::string collectedValue(const std::string& line, const std::string& key) {
    auto at = line.find("&" + key + "=");
    if (at == std::string::npos) at = line.find("?" + key + "=");
    if (at == std::string::npos) return "";
    auto start = at + key.size() + 2;
    auto end = line.find_first_of("& ", start);
    return line.substr(start, end - start);
}

}  // namespace ztr::test
