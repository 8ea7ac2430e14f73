#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A raised platform exception: what the phone platform throws when a message
// reaches an object that cannot answer it, an index is out of range, or an
// abstract operation is called. `name` is the exception's name
// ("NSInvalidArgumentException", "NSRangeException", ...).
class Exception : public std::runtime_error {
public:
    Exception(std::string name, const std::string& reason)
        : std::runtime_error(reason), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    std::string reason() const { return what(); }

    static Exception invalidArgument(const std::string& reason) {
        return Exception("NSInvalidArgumentException", reason);
    }
    static Exception range(const std::string& reason) { return Exception("NSRangeException", reason); }

private:
    std::string name_;
};

} // namespace platform
