#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class Bundle;

// Nibs as a registry of builders (the platform's UINib): a bundle's nib of a
// name makes its top-level objects, in order, each time it is instantiated.
// Building a nib's objects runs their archive initialisers and awakeFromNib,
// as loading does on the platform.
class UINib : public Object {
public:
    using Builder = std::function<std::vector<std::shared_ptr<Object>>(const std::shared_ptr<Object>& owner)>;

    // Registers a nib of the bundle with that identifier; a later one replaces it.
    static void registerNib(const std::string& bundleIdentifier, const std::string& name, Builder builder);
    static bool hasNib(const std::string& bundleIdentifier, const std::string& name);

    // The nib of that name in the bundle (nullptr: the main bundle); nullptr
    // when the bundle holds no such nib.
    static std::shared_ptr<UINib> nibWithNibName(const std::string& name, const Bundle* bundle);

    std::vector<std::shared_ptr<Object>> instantiateWithOwner(const std::shared_ptr<Object>& owner) const;

    explicit UINib(Builder builder) : builder_(std::move(builder)) {}
    std::string className() const override { return "UINib"; }

private:
    Builder builder_;
};

}  // namespace platform
