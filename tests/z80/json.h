// A small reader of JSON text, enough for files of test cases written by
// other tools: objects, arrays, integers (a fraction or an exponent is
// read and dropped to its integer part), strings with their escapes, true,
// false and null.  Malformed text gives an error with the byte offset and
// the reason; nesting deeper than kMaxJsonDepth is refused, so no input
// can exhaust the stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int kMaxJsonDepth = 64;

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    int64_t number = 0;     // Number; Bool: 0 or 1
    std::string text;       // String
    std::vector<Json> items;                            // Array
    std::vector<std::pair<std::string, Json>> members;  // Object, in the order written

    // The member named `key` of an object, or nullptr.
    const Json* find(std::string_view key) const;
    bool isNumber() const { return kind == Kind::Number; }
};

// Parses the whole of `text` into `out`; false with `error` set ("at byte
// 123: expected ':'") when it is not one JSON value.
bool parseJson(std::string_view text, Json& out, std::string& error);
