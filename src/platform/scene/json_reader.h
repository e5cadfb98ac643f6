#pragma once
// A quick reader for the plain JSON our data files are written in, straight into the library's tree.
//
// The library's own parser reads a character at a time through an input adapter and keeps a copy of
// every token; on the scene, map and template files of a level that is most of the load. This reader
// takes the same grammar in bulk, but only the plain part of it: it gives up (returns false) on
// anything else, and the caller then runs the library's parser, which builds the same tree or throws
// its usual error. So a document read here is exactly the tree the library would build, and every
// error message still comes from the library. It gives up on:
//   - any syntax error (so the library reports it, with its position);
//   - a byte order mark, \u escapes, repeated keys in one object;
//   - integers of more than 18 digits and numbers a double cannot hold exactly as the library
//     rounds them (overflow, underflow);
//   - nesting deeper than kMaxDepth, or than the caller's bound (the library copes with any depth;
//     this reader recurses).

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tw {

template <class J>
class PlainJsonReader {
 public:
  static constexpr int kMaxDepth = 512;

  /// `maxDepth`: the deepest nesting of lists and objects it reads; deeper gives up.
  explicit PlainJsonReader(std::string_view text, int maxDepth = kMaxDepth)
      : p_(text.data()), end_(text.data() + text.size()), maxDepth_(std::min(maxDepth, kMaxDepth)) {}

  /// The whole text as one value (with white space around it), or false to leave it to the library.
  bool read(J& out) {
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) return false;  // a byte order mark
    skipSpace();
    if (!value(out, 0)) return false;
    skipSpace();
    return p_ == end_;
  }

 private:
  using String = typename J::string_t;
  using Object = typename J::object_t;
  using Array = typename J::array_t;
  using Member = std::pair<String, J>;

  // Both skips look each character up in a table: the tests they stand for take four compares a
  // character, and white space and plain text are most of a data file.
  void skipSpace() {
    static constexpr auto kSpace = [] {
      std::array<bool, 256> space{};
      for (const char c : {' ', '\n', '\r', '\t'}) space[static_cast<unsigned char>(c)] = true;
      return space;
    }();
    const char* p = p_;
    while (p != end_ && kSpace[static_cast<unsigned char>(*p)]) ++p;
    p_ = p;
  }

  bool value(J& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        String s;
        if (!string(s)) return false;
        out = J(std::move(s));
        return true;
      }
      case 't':
        return literal("true", 4) && (out = J(true), true);
      case 'f':
        return literal("false", 5) && (out = J(false), true);
      case 'n':
        return literal("null", 4) && (out = J(nullptr), true);
      default:
        return number(out);
    }
  }

  bool literal(const char* word, size_t length) {
    if (static_cast<size_t>(end_ - p_) < length ||
        std::string_view(p_, length) != std::string_view(word, length))
      return false;
    p_ += length;
    return true;
  }

  bool object(J& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // {
    out = J(nlohmann::detail::value_t::object);
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    // The members are gathered first and moved in at once: a member's key is const, so a list of
    // them that grows would copy every value already in it, whole trees included.
    if (members_.size() < static_cast<size_t>(depth)) members_.resize(static_cast<size_t>(depth));
    std::vector<Member>& members = members_[static_cast<size_t>(depth) - 1];  // a deque: stays put
    members.clear();
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      members.emplace_back();
      if (!string(members.back().first)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skipSpace();
      if (!value(members.back().second, depth)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return moveMembers(members, *out.template get_ptr<Object*>());
      }
      if (*p_ != ',') return false;
      ++p_;
      skipSpace();
    }
  }

  static bool repeatsAKey(const std::vector<Member>& members) {
    if (members.size() <= 16) {
      for (size_t i = 1; i < members.size(); ++i)
        for (size_t k = 0; k < i; ++k)
          if (members[k].first == members[i].first) return true;
      return false;
    }
    std::vector<const String*> keys;
    keys.reserve(members.size());
    for (const Member& m : members) keys.push_back(&m.first);
    std::sort(keys.begin(), keys.end(), [](const String* a, const String* b) { return *a < *b; });
    return std::adjacent_find(keys.begin(), keys.end(),
                              [](const String* a, const String* b) { return *a == *b; }) != keys.end();
  }

  // A repeated key gives up: the library keeps the first key's place and the last value.
  static bool moveMembers(std::vector<Member>& from, Object& to) {
    if constexpr (requires {
                    to.emplace_back(std::move(from.back().first), std::move(from.back().second));
                  }) {
      if (repeatsAKey(from)) return false;
      to.reserve(from.size());
      for (Member& m : from) to.emplace_back(std::move(m.first), std::move(m.second));
    } else {
      for (Member& m : from)
        if (!to.try_emplace(std::move(m.first), std::move(m.second)).second) return false;
    }
    from.clear();
    return true;
  }

  bool array(J& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;  // [
    out = J(nlohmann::detail::value_t::array);
    Array& items = *out.template get_ptr<Array*>();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      items.emplace_back();
      if (!value(items.back(), depth)) return false;
      skipSpace();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      skipSpace();
    }
  }

  // A string's text: control characters and malformed UTF-8 are refused as the library refuses them.
  bool string(String& out) {
    ++p_;  // "
    const char* run = p_;
    for (;;) {
      skipPlainText();
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        out.append(run, p_);
        if (++p_ == end_) return false;
        switch (*p_) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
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
          default:
            return false;  // \u and anything unknown
        }
        run = ++p_;
        continue;
      }
      if (!utf8Sequence()) return false;  // past plain text and the above, only bytes from 0x80 are left
    }
  }

  // Past printable ASCII other than " and \, which stands for itself in a string.
  void skipPlainText() {
    static constexpr auto kPlain = [] {
      std::array<bool, 256> plain{};
      for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
      return plain;
    }();
    const char* p = p_;
    while (p != end_ && kPlain[static_cast<unsigned char>(*p)]) ++p;
    p_ = p;
  }

  // One well-formed multi-byte UTF-8 character (no overlong forms, no surrogates, nothing past U+10FFFF).
  bool utf8Sequence() {
    const auto at = [this](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
    const auto in = [](unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; };
    const ptrdiff_t left = end_ - p_;
    const unsigned char c = at(0);
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (in(c, 0xC2, 0xDF)) {
      length = 2;
    } else if (in(c, 0xE0, 0xEF)) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (in(c, 0xF0, 0xF4)) {
      length = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (left < length || !in(at(1), lo, hi)) return false;
    for (int i = 2; i < length; ++i)
      if (!in(at(i), 0x80, 0xBF)) return false;
    p_ += length;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, typed as the library types it: unsigned without a
  // sign, integer with one, a double with a fraction or exponent.
  bool number(J& out) {
    const char* start = p_;
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    const char* digits = p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    if (*p_ == '0')
      ++p_;
    else
      while (p_ != end_ && isDigit(*p_)) ++p_;
    const char* integerEnd = p_;
    bool fractional = false;
    if (p_ != end_ && *p_ == '.') {
      fractional = true;
      if (++p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      fractional = true;
      if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    if (!fractional) {
      if (integerEnd - digits > 18) return false;  // might not fit: the library decides
      uint64_t magnitude = 0;
      for (const char* d = digits; d != integerEnd; ++d)
        magnitude = magnitude * 10 + static_cast<uint64_t>(*d - '0');
      if (negative)
        out = J(static_cast<typename J::number_integer_t>(-static_cast<int64_t>(magnitude)));
      else
        out = J(static_cast<typename J::number_unsigned_t>(magnitude));
      return true;
    }
    double d = 0;
    const auto [end, error] = std::from_chars(start, p_, d);
    if (error != std::errc() || end != p_) return false;
    out = J(static_cast<typename J::number_float_t>(d));
    return true;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  const char* p_;
  const char* end_;
  int maxDepth_;
  std::deque<std::vector<Member>> members_;  // by depth: the members of the object being read there
};

/// Reads `text` into `out` when it is plain JSON (see above) nested at most `maxDepth` deep; false
/// leaves it to the library's parser.
template <class J>
bool readPlainJson(std::string_view text, J& out, int maxDepth = PlainJsonReader<J>::kMaxDepth) {
  return PlainJsonReader<J>(text, maxDepth).read(out);
}

}  // namespace tw
