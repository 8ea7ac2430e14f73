#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/CMTime.h"
#include "platform/media/MediaValue.h"
#include "platform/ui/Geometry.h"

// Key-value coding of the framework's value classes: reading and writing a
// property by its name, and the list of properties a class declares itself.
// It carries what the platform's runtime gives for free there: the generic
// property description and the array-property helper rest on it.
class QOLMKeyValueCoding {
public:
    virtual ~QOLMKeyValueCoding() = default;
    // The properties the object's own class declares (inherited ones are not
    // listed), in declaration order.
    virtual std::vector<std::string> declaredPropertyNames() const = 0;
    // valueForKey: any property of the class or its bases. Scalars come as
    // numbers; an unknown key raises NSUnknownKeyException.
    virtual platform::Value valueForKey(std::string_view key) const = 0;
    // setValue:forKey: through the property's setter, so that its storage
    // rule applies. An unknown key raises NSUnknownKeyException; none for a
    // number or flag raises NSInvalidArgumentException.
    virtual void setValueForKey(std::string_view key, const platform::Value& value) = 0;
};

// Building blocks of the property tables in the classes' own sources.
namespace qolm_kvc {

template <class T>
struct Property {
    const char* name;
    platform::Value (*get)(const T&);
    void (*set)(T&, const platform::Value&);
};

[[noreturn]] void raiseUnknownKey(const std::string& className, std::string_view key);
[[noreturn]] void raiseNilValue(const std::string& className, std::string_view key);

template <class T>
const Property<T>* find(std::span<const Property<T>> table, std::string_view key) {
    for (const auto& property : table)
        if (key == property.name) return &property;
    return nullptr;
}

template <class T>
std::vector<std::string> names(std::span<const Property<T>> table) {
    std::vector<std::string> out;
    out.reserve(table.size());
    for (const auto& property : table) out.emplace_back(property.name);
    return out;
}

// --- Boxing a property's value ---
inline platform::Value box(const std::optional<std::string>& v) { return v ? platform::Value(*v) : platform::Value(); }
inline platform::Value box(const platform::Value& v) { return v; }
template <class N, std::enable_if_t<std::is_arithmetic_v<N>, int> = 0>
platform::Value box(N v) {
    if constexpr (std::is_same_v<N, bool>)
        return platform::Value(v);
    else if constexpr (std::is_floating_point_v<N>)
        return platform::Value(static_cast<double>(v));
    else
        return platform::Value(static_cast<std::int64_t>(v));
}
template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
platform::Value box(E v) {
    return platform::Value(static_cast<std::int64_t>(v));
}
// Structures travel boxed, as the platform boxes them for key-value coding.
inline platform::Value box(const platform::CMTime& v) { return platform::MediaValue::valueWithCMTime(v); }
inline platform::Value box(const platform::CGSize& v) { return platform::MediaValue::valueWithCGSize(v); }
template <class O>
platform::Value box(const std::shared_ptr<O>& v) {
    return v ? platform::Value(v) : platform::Value();
}

// --- Unboxing a value for a setter ---
template <class T>
struct Unbox;

template <>
struct Unbox<std::optional<std::string>> {
    // Only strings are kept: any other kind leaves the property empty.
    static std::optional<std::string> from(const platform::Value& v, const std::string&, std::string_view) {
        if (const std::string* s = v.asString()) return *s;
        return std::nullopt;
    }
};
template <>
struct Unbox<platform::Value> {
    static platform::Value from(const platform::Value& v, const std::string&, std::string_view) { return v; }
};
template <class N>
requires std::is_arithmetic_v<N>
struct Unbox<N> {
    static N from(const platform::Value& v, const std::string& className, std::string_view key) {
        if (v.isNone() || v.isNull()) raiseNilValue(className, key);
        if constexpr (std::is_same_v<N, bool>)
            return v.boolValue();
        else if constexpr (std::is_floating_point_v<N>)
            return static_cast<N>(v.doubleValue());
        else
            return static_cast<N>(v.integerValue());
    }
};
template <class E>
requires std::is_enum_v<E>
struct Unbox<E> {
    static E from(const platform::Value& v, const std::string& className, std::string_view key) {
        if (v.isNone() || v.isNull()) raiseNilValue(className, key);
        return static_cast<E>(v.integerValue());
    }
};
template <>
struct Unbox<platform::CMTime> {
    static platform::CMTime from(const platform::Value& v, const std::string& className, std::string_view key) {
        if (auto time = platform::MediaValue::timeFrom(v)) return *time;
        raiseNilValue(className, key);
    }
};
template <>
struct Unbox<platform::CGSize> {
    static platform::CGSize from(const platform::Value& v, const std::string& className, std::string_view key) {
        if (auto size = platform::MediaValue::sizeFrom(v)) return *size;
        raiseNilValue(className, key);
    }
};
template <class O>
struct Unbox<std::shared_ptr<O>> {
    static std::shared_ptr<O> from(const platform::Value& v, const std::string&, std::string_view) {
        return v.objectAs<O>();
    }
};

}  // namespace qolm_kvc

// One row of a property table: the property's name, its getter and its setter.
#define QOLM_KVC_PROPERTY(Class, getter, setter)                                                  \
    qolm_kvc::Property<Class> {                                                                   \
#getter, [](const Class& o) -> platform::Value { return qolm_kvc::box(o.getter()); },           \
            [](Class& o, const platform::Value& v) {                                                    \
                using FieldType = std::decay_t<decltype(std::declval<const Class&>().getter())>;         \
                o.setter(qolm_kvc::Unbox<FieldType>::from(v, o.className(), #getter));                  \
            } \
    }

// The three overrides of a class whose properties are in `table` (a span of
// qolm_kvc::Property<Class>) and whose other properties belong to `Base`
// (QOLMKeyValueCodingRoot for a class without a coded base).
#define QOLM_KVC_IMPLEMENT(Class, Base, table)                                                              \
    std::vector<std::string> Class::declaredPropertyNames() const { return qolm_kvc::names<Class>(table); } \
    platform::Value Class::valueForKey(std::string_view key) const {                                        \
        if (auto* p = qolm_kvc::find<Class>(table, key)) return p->get(*this);                              \
        return Base::valueForKey(key);                                                                      \
    }                                                                                                       \
    void Class::setValueForKey(std::string_view key, const platform::Value& value) {                        \
        if (auto* p = qolm_kvc::find<Class>(table, key)) return p->set(*this, value);                       \
        Base::setValueForKey(key, value);                                                                   \
    }

// The base of the chain: every key it is asked for is unknown.
class QOLMKeyValueCodingRoot : public platform::Object, public QOLMKeyValueCoding {
public:
    std::vector<std::string> declaredPropertyNames() const override { return {}; }
    platform::Value valueForKey(std::string_view key) const override { qolm_kvc::raiseUnknownKey(className(), key); }
    void setValueForKey(std::string_view key, const platform::Value&) override {
        qolm_kvc::raiseUnknownKey(className(), key);
    }
};
