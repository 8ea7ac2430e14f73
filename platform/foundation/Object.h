#pragma once

#include <memory>
#include <string>

namespace platform {

// Base of every reference object that travels in a Value, as a notification's
// sender or in a userInfo: the equivalent of the platform's root object.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual std::string className() const { return "NSObject"; }
    // What "%@" prints for the object.
    virtual std::string description() const;
    // Identity unless a class compares by content.
    virtual bool isEqual(const Object& other) const { return this == &other; }
};

using ObjectPtr = std::shared_ptr<Object>;

} // namespace platform
