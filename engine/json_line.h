#pragma once

// A small JSON value for the program's own line-per-record files (the learning journal): objects,
// arrays, strings, integers, true/false/null. Texts are UTF-8 as JSON has them; the caller converts
// to and from Windows-1251.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kvelar::json {

struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

struct Value {
    std::variant<std::nullptr_t, bool, std::int64_t, std::string, Array, Object> v = nullptr;

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b)
        : v(b)
    {
    }
    Value(int i)
        : v(std::int64_t { i })
    {
    }
    Value(std::int64_t i)
        : v(i)
    {
    }
    Value(std::string s)
        : v(std::move(s))
    {
    }
    Value(const char* s)
        : v(std::string(s))
    {
    }
    Value(Array a)
        : v(std::move(a))
    {
    }
    Value(Object o)
        : v(std::move(o))
    {
    }

    const std::string* string() const { return std::get_if<std::string>(&v); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&v); }
    const Array* array() const { return std::get_if<Array>(&v); }
    const Object* object() const { return std::get_if<Object>(&v); }
    // The member `name` of an object; nullptr when this is no object or has no such member.
    const Value* get(std::string_view name) const;
};

// One line of JSON text (no line breaks inside: they are escaped).
std::string write(const Value& value);

// The value of a whole text; nullopt for anything that is not exactly one JSON value.
std::optional<Value> parse(std::string_view text);

} // namespace kvelar::json
