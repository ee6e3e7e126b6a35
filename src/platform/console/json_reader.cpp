// The strict JSON reader: one pass of recursive descent over the bytes, with the position
// kept for the message of the first fault.
#include "platform/console/json_reader.h"

#include <cstdio>

#include "platform/console/code_page.h"

namespace plx {

namespace {

// Value picks a method by the first byte, and Array and Object call back into it. Each such method
// starts with at_ on the first byte of its construct and leaves it just past the last one. Blanks
// are the business of Document, Array and Object, so Value must be called with them already
// skipped.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonValue Document() {
    // The mark is stepped over rather than cut off, so columns still count its three bytes: a
    // fault right after it is at column 4.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
    SkipBlanks();
    JsonValue value = Value(0);
    SkipBlanks();
    // Without this check "1 2" would be read as 1.
    if (at_ < text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const { FailAt(at_, reason); }

  [[noreturn]] void FailAt(std::size_t at, const std::string& reason) const {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    throw JsonError{line, at - lineStart + 1, reason};
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  // The end reads as a NUL, which no rule of the grammar accepts, so callers can compare without
  // asking AtEnd first. A real NUL in the text looks the same; where the difference matters, AtEnd
  // decides.
  char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

  // What stands at the position, for "expected X, not Y".
  std::string Found() const {
    if (AtEnd()) return "the end of the text";
    const auto byte = static_cast<unsigned char>(text_[at_]);
    // Blanks, control characters and bytes past ASCII would not show well in quotes, so a tab
    // becomes "byte 0x09".
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + static_cast<char>(byte) + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "byte 0x%02X", byte);
    return hex;
  }

  void SkipBlanks() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
      ++at_;
    }
  }

  void Expect(char c, const char* what) {
    if (Peek() != c) Fail(std::string("expected ") + what + ", not " + Found());
    ++at_;
  }

  // `depth` counts the arrays and objects open around this value. The outermost array gets 1, so
  // the 64th level passes and the 65th fails.
  JsonValue Value(int depth) {
    switch (Peek()) {
      case '{':
        return Object(depth + 1);
      case '[':
        return Array(depth + 1);
      case '"': {
        JsonValue value;
        value.kind = JsonValue::Kind::kString;
        value.text = String();
        return value;
      }
      case 't':
        return Word("true", JsonValue::Kind::kBoolean, true);
      case 'f':
        return Word("false", JsonValue::Kind::kBoolean, false);
      case 'n':
        return Word("null", JsonValue::Kind::kNull, false);
      default:
        if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return Number();
        Fail("expected a value, not " + Found());
    }
  }

  JsonValue Word(std::string_view word, JsonValue::Kind kind, bool boolean) {
    // at_ has not moved yet, so the message points at the word's first letter. What follows the
    // word is left to the caller: "truex" fails there.
    if (text_.substr(at_, word.size()) != word) Fail("expected a value, not " + Found());
    at_ += word.size();
    JsonValue value;
    value.kind = kind;
    value.boolean = boolean;
    return value;
  }

  void Nested(int depth) const {
    // Checked before any recursion, so a long run of '[' cannot use up the stack.
    if (depth > kJsonDepth) {
      Fail("arrays and objects nested more than " + std::to_string(kJsonDepth) + " deep");
    }
  }

  JsonValue Array(int depth) {
    Nested(depth);
    JsonValue value;
    value.kind = JsonValue::Kind::kArray;
    ++at_;
    SkipBlanks();
    // Only here may ']' come without a value before it. In the loop a value must follow each
    // comma, so "[1,]" fails in Value.
    if (Peek() == ']') {
      ++at_;
      return value;
    }
    for (;;) {
      SkipBlanks();
      value.items.push_back(Value(depth));
      SkipBlanks();
      if (Peek() == ']') {
        ++at_;
        return value;
      }
      Expect(',', "',' or ']'");
    }
  }

  JsonValue Object(int depth) {
    Nested(depth);
    JsonValue value;
    value.kind = JsonValue::Kind::kObject;
    ++at_;
    SkipBlanks();
    if (Peek() == '}') {
      ++at_;
      return value;
    }
    for (;;) {
      SkipBlanks();
      const std::size_t nameAt = at_;
      if (Peek() != '"') Fail("expected a name in double quotes, not " + Found());
      std::string name = String();
      if (value.Member(name) != nullptr) {
        FailAt(nameAt, "the name \"" + name + "\" twice in one object");
      }
      SkipBlanks();
      Expect(':', "':'");
      SkipBlanks();
      value.members.push_back(JsonMember{std::move(name), Value(depth)});
      SkipBlanks();
      if (Peek() == '}') {
        ++at_;
        return value;
      }
      Expect(',', "',' or '}'");
    }
  }

  bool Digit() const { return Peek() >= '0' && Peek() <= '9'; }

  // At least one digit is required, which is what rejects "1.", "1e" and a lone "-".
  void Digits(const char* after) {
    if (!Digit()) Fail(std::string("expected a digit ") + after + ", not " + Found());
    while (Digit()) ++at_;
  }

  JsonValue Number() {
    const std::size_t start = at_;
    if (Peek() == '-') ++at_;
    // After a leading 0 only a fraction or an exponent may go on: "0.5" and "-0" pass, "01" fails.
    if (Peek() == '0') {
      ++at_;
      if (Digit()) Fail("a number does not start with 0 before another digit");
    } else {
      Digits("in the number");
    }
    if (Peek() == '.') {
      ++at_;
      Digits("after the decimal point");
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++at_;
      if (Peek() == '+' || Peek() == '-') ++at_;
      Digits("in the exponent");
    }
    JsonValue value;
    value.kind = JsonValue::Kind::kNumber;
    // Kept as text, so no digits are lost and no range applies until someone converts it.
    value.text = std::string(text_.substr(start, at_ - start));
    return value;
  }

  unsigned HexDigits() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        Fail("expected four hexadecimal digits after \\u, not " + Found());
      }
      code = code * 16 + digit;
      ++at_;
    }
    return code;
  }

  // After the backslash of \u: one character, or a pair of escapes for one past U+FFFF.
  char32_t UnicodeEscape(std::size_t escapeAt) {
    const unsigned first = HexDigits();
    if (first >= 0xDC00 && first <= 0xDFFF) FailAt(escapeAt, "a low surrogate without a high one");
    if (first < 0xD800 || first > 0xDBFF) return first;
    if (text_.substr(at_, 2) != "\\u") FailAt(escapeAt, "a high surrogate without a low one");
    at_ += 2;
    const unsigned second = HexDigits();
    if (second < 0xDC00 || second > 0xDFFF) {
      FailAt(escapeAt, "a high surrogate without a low one");
    }
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }

  std::string String() {
    ++at_;  // the opening quote
    std::string out;
    for (;;) {
      if (AtEnd()) Fail("a string without its closing quote");
      // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
      // refused below as control characters.
      const auto byte = static_cast<unsigned char>(Peek());
      if (byte == '"') {
        ++at_;
        return out;
      }
      if (byte < 0x20) Fail("a control character inside a string (write it as an escape)");
      if (byte == '\\') {
        const std::size_t escapeAt = at_;
        ++at_;
        // If the text ends after the backslash this is NUL and falls to the default case, which
        // reports the backslash's position.
        const char escaped = Peek();
        ++at_;
        switch (escaped) {
          case '"':
          case '\\':
          case '/':
            out += escaped;
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u':
            out += Utf8(UnicodeEscape(escapeAt));
            break;
          default:
            FailAt(escapeAt, "an unknown escape in a string");
        }
        continue;
      }
      if (byte < 0x80) {
        out += static_cast<char>(byte);
        ++at_;
        continue;
      }
      // DecodeUtf8 moves at_ past the character, so its start is kept for the message and for
      // copying the bytes unchanged.
      const std::size_t start = at_;
      if (DecodeUtf8(text_, at_) < 0) FailAt(start, "a string that is not valid UTF-8");
      out += text_.substr(start, at_ - start);
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// Relies on the form Number lets through: an optional minus, then digits. "1e3" gives none
// although it is whole.
std::optional<long long> JsonValue::WholeNumber() const {
  if (kind != Kind::kNumber || text.find_first_of(".eE") != std::string::npos) return {};
  const bool negative = text.front() == '-';
  const std::string digits = negative ? text.substr(1) : text;
  // Eighteen digits stay below 2^63, so the sum cannot overflow.
  if (digits.size() > 18) return {};
  long long magnitude = 0;
  for (const char c : digits) magnitude = magnitude * 10 + (c - '0');
  return negative ? -magnitude : magnitude;
}

// The pointer leads into `members` and holds only while that vector is unchanged. Values other
// than objects have no members and give null.
const JsonValue* JsonValue::Member(const std::string& name) const {
  for (const auto& [key, value] : members) {
    if (key == name) return &value;
  }
  return nullptr;
}

JsonValue ReadJson(std::string_view text) {
  return Reader(text).Document();
}

const char* JsonKindName(const JsonValue::Kind& kind) {
  switch (kind) {
    case JsonValue::Kind::kNull:
      return "null";
    case JsonValue::Kind::kBoolean:
      return "true or false";
    case JsonValue::Kind::kNumber:
      return "a number";
    case JsonValue::Kind::kString:
      return "a text";
    case JsonValue::Kind::kArray:
      return "an array";
    case JsonValue::Kind::kObject:
      return "an object";
  }
  // Reached only by a value outside the enumeration.
  return "a value";
}

}  // namespace plx
