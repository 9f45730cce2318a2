/*
 * Reads JSON text by recursive descent into a tree of Json nodes, and looks up members of the
 * objects it made. parseJson empties the output, then a Reader walks the text once, forwards, with
 * the shared offset at_. The first character of a value picks the routine for it, and arrays and
 * objects come back to value one level deeper. The first failure is recorded with its offset and
 * passed up as false, so reading stops there and document builds the message from it.
 */
#include "z80/json.h"

#include <cctype>

// Searches in the order written, so with duplicate names the first one wins. The pointer refers
// into members and lasts only as long as that vector is left alone.
const Json* Json::find(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool document(Json& out, std::string& error) {
        bool ok = value(out, 0);
        if (ok) {
            space();
            // Blanks after the value are fine, other text is not: "1 2" fails at byte 2.
            if (at_ != s_.size()) ok = fail("text after the value");
        }
        if (!ok) error = "at byte " + std::to_string(where_) + ": " + why_;
        return ok;
    }

private:
    std::string_view s_;
    size_t at_ = 0;
    size_t where_ = 0;
    std::string why_;

    bool fail(const char* why) {
        // The offset is where reading stood, which for a bad escape is one past its letter.
        where_ = at_;
        why_ = why;
        return false;
    }
    void space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    bool take(char c) {
        // Blanks are skipped even when c is not there, so a following fail points at the next real
        // character.
        space();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w) {
        // Compares a prefix, so "truex" passes here and the x is refused by the caller.
        if (s_.substr(at_, w.size()) != w) return fail("unknown word");
        at_ += w.size();
        return true;
    }

    bool value(Json& out, int depth) {
        // The outermost value has depth 0: depth 64 is still read, 65 is refused.
        if (depth > kMaxJsonDepth) return fail("nested too deep");
        space();
        if (at_ >= s_.size()) return fail("the text ends where a value was expected");
        char c = s_[at_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.kind = Json::Kind::String;
            return string(out.text);
        }
        if (c == 't' || c == 'f') {
            out.kind = Json::Kind::Bool;
            out.number = c == 't';
            return word(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out.kind = Json::Kind::Null;
            return word("null");
        }
        // isdigit is undefined for negative values, which a plain char above 0x7F can be.
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) return number(out);
        return fail("not the start of a value");
    }

    bool number(Json& out) {
        out.kind = Json::Kind::Number;
        bool negative = s_[at_] == '-';
        if (negative) ++at_;
        if (at_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[at_]))) return fail("a number without digits");
        int64_t v = 0;
        for (; at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_])); ++at_) {
            // Checked before the multiplication, so v * 10 + 9 cannot overflow; the largest number
            // read is 9223372036854775799.
            if (v > (INT64_MAX - 9) / 10) return fail("a number too large");
            v = v * 10 + (s_[at_] - '0');
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) ++at_;
            while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
        }
        out.number = negative ? -v : v;
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // \uXXXX as UTF-8 (a surrogate half stays as it is: no test file needs more).
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool string(std::string& out) {
        // The caller has seen the quote at at_. Text is appended to out, which must come in empty.
        ++at_;  // the opening quote
        for (;;) {
            if (at_ >= s_.size()) return fail("a string that is not closed");
            char c = s_[at_++];
            if (c == '"') return true;
            // Without the cast, UTF-8 bytes would be negative where char is signed and be refused
            // here.
            if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return fail("a string that is not closed");
            char e = s_[at_++];
            switch (e) {
                case '"': case '\\': case '/': out += e; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    for (int i = 0; i < 4; ++i) {
                        // The end of the text counts as a bad digit.
                        int d = at_ < s_.size() ? hexDigit(s_[at_]) : -1;
                        if (d < 0) return fail("\\u without four hex digits");
                        cp = cp << 4 | static_cast<unsigned>(d);
                        ++at_;
                    }
                    utf8(out, cp);
                    break;
                }
                default: return fail("an unknown escape in a string");
            }
        }
    }

    bool array(Json& out, int depth) {
        out.kind = Json::Kind::Array;
        ++at_;
        if (take(']')) return true;
        do {
            out.items.emplace_back();
            // The element is read in place. After a comma a value must follow, so "[1,]" fails at
            // the bracket.
            if (!value(out.items.back(), depth + 1)) return false;
        } while (take(','));
        return take(']') || fail("expected ',' or ']'");
    }

    bool object(Json& out, int depth) {
        out.kind = Json::Kind::Object;
        ++at_;
        if (take('}')) return true;
        do {
            space();
            // string() skips one byte unseen, so the quote has to be checked first.
            if (at_ >= s_.size() || s_[at_] != '"') return fail("expected a member name");
            out.members.emplace_back();
            if (!string(out.members.back().first)) return false;
            if (!take(':')) return fail("expected ':'");
            if (!value(out.members.back().second, depth + 1)) return false;
        } while (take(','));
        return take('}') || fail("expected ',' or '}'");
    }
};

}  // namespace

bool parseJson(std::string_view text, Json& out, std::string& error) {
    // Clears an object used before; items and text would otherwise be appended to.
    out = Json{};
    return Reader(text).document(out, error);
}
