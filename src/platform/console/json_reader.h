// A strict reader of JSON texts (RFC 8259): the input of --apply, and of tests that read
// what other programs print. It takes exactly the grammar and nothing more: no comments,
// no trailing commas, no single quotes, no NaN; strings must be valid UTF-8 without raw
// control characters, \u escapes pair their surrogates, and a name appears once per object.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plx {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  std::string text;                 // a string's characters as UTF-8; a number as it was written
  std::vector<JsonValue> items;     // an array's
  std::vector<JsonMember> members;  // an object's, in their order

  // A number written without fraction or exponent, within +-10^18; none for any other value.
  std::optional<long long> WholeNumber() const;
  // The object's member of that name, or null.
  const JsonValue* Member(const std::string& name) const;
};

// One member of an object: its name and its value. A struct of its own rather than a
// std::pair, which may not be made of a JsonValue before that is complete.
struct JsonMember {
  std::string first;
  JsonValue second;
};

// Where a text is not JSON, and why: line and column (in bytes) from 1.
struct JsonError {
  std::size_t line;
  std::size_t column;
  std::string reason;
};

// The one value a whole text holds (blanks around it allowed, one byte order mark at the
// start ignored). Throws JsonError at the first fault. Arrays and objects nest at most
// kJsonDepth deep.
inline constexpr int kJsonDepth = 64;
JsonValue ReadJson(std::string_view text);

// What kind of value it is, for messages: "a number", "an object", ...
const char* JsonKindName(const JsonValue::Kind& kind);

}  // namespace plx
