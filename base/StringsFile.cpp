/*
 * Turns the bytes of a .strings file into a table of keys and values. The byte-order mark settles
 * the encoding first, and UTF-16 is converted, so that the reader sees UTF-8 only. The reader then
 * makes one forward pass with a shared position and line counter: it skips blanks and comments,
 * takes a key, and takes a value if there is one. Most helpers index the text at the current
 * position without a check, so they may be called only when the end has not been reached.
 */
#include "base/StringsFile.h"

#include <cstdint>
#include <optional>

namespace tw {
namespace {

// Surrogates and codes above 0x10FFFF have no UTF-8 form and become U+FFFD, which keeps the output
// valid. Otherwise the lead byte takes the top bits and each further byte six more: 0x20AC gives
// E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 with a byte-order mark to UTF-8; unpaired surrogates become U+FFFD.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) -> std::uint32_t {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  // Starts behind the two bytes of the mark; the bound drops an odd last byte, which is half a
  // unit.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
      std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A unit
        // that is no low surrogate is not consumed here and is decoded on the next turn.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    appendUtf8(out, code);
  }
  return out;
}

// A slash counts as part of a word, so a caller has to look out for the start of a comment itself,
// as readToken() does.
bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-' || c == '$' || c == ':' || c == '/';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Holds only a view of the text, so the buffer behind it must outlive the reader. It serves for
// one read(), since the position is not set back to the start.
class Reader {
 public:
  Reader(std::string_view text, std::vector<std::string>* problems)
      : text_(text), problems_(problems) {}

  // Each turn of the loop consumes at least one character or ends, so malformed text cannot hold
  // it in place. Problems carry the line on which the entry began, even when the fault shows some
  // lines further down.
  StringsFile::Table read() {
    StringsFile::Table table;
    for (;;) {
      if (!skipSpaceAndComments()) break;
      std::size_t entryLine = line_;
      std::optional<std::string> key = readToken();
      if (!key) {
        if (atEnd()) break;  // an unclosed quote, already noted
        note(entryLine, "expected a quoted key");
        resynchronise();
        continue;
      }
      if (!skipSpaceAndComments()) {
        note(entryLine, "the last entry has no ';'");
        break;
      }
      if (text_[pos_] == ';') {  // "key"; stands for "key" = "key";
        ++pos_;
        table.insert_or_assign(*key, *key);
        continue;
      }
      if (text_[pos_] != '=') {
        note(entryLine, "expected '=' or ';'");
        // In `"a" "b" = "c";` the quote after "a" is left unread, so only "a" is lost and "b"
        // becomes the next key.
        skipToNextEntry();
        continue;
      }
      ++pos_;
      if (!skipSpaceAndComments()) {
        note(entryLine, "the last entry has no value");
        break;
      }
      std::optional<std::string> value = readToken();
      if (!value) {
        if (atEnd()) break;
        note(entryLine, "expected a quoted value");
        resynchronise();
        continue;
      }
      // The entry is whole from here on: it is kept even if its ';' is missing.
      table.insert_or_assign(std::move(*key), std::move(*value));
      if (!skipSpaceAndComments()) {
        note(entryLine, "the last entry has no ';'");
        break;
      }
      if (text_[pos_] == ';') {
        ++pos_;
      } else {
        note(entryLine, "expected ';'");
        skipToNextEntry();
      }
    }
    return table;
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }

  // Needed wherever the character may be a line end, or the line numbers in the notes would drift.
  // Places that move pos_ directly have just seen that the character is something else.
  void advance() {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }

  // Skips white space and comments; false at the end of the text.
  bool skipSpaceAndComments() {
    while (!atEnd()) {
      char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        advance();
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (!atEnd() && text_[pos_] != '\n') advance();
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
        std::size_t startLine = line_;
        pos_ += 2;
        bool closed = false;
        while (!atEnd()) {
          if (text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            pos_ += 2;
            closed = true;
            break;
          }
          advance();
        }
        if (!closed) note(startLine, "a comment is not closed");
      } else {
        return true;
      }
    }
    return false;
  }

  // After an entry that lacks its ';': a quote starts the next entry; anything else is skipped.
  void skipToNextEntry() {
    if (text_[pos_] != '"') resynchronise();
  }

  // Past the next ';' or line end, whichever comes first.
  void resynchronise() {
    while (!atEnd()) {
      char c = text_[pos_];
      // The character is consumed before it is tested. That moves past the ';' or line end, and
      // guarantees progress when read() has stopped at a character that starts no token.
      advance();
      if (c == ';' || c == '\n') return;
    }
  }

  // Gives no value in two cases that read() tells apart by atEnd(): an unclosed quote has used up
  // the text and is already noted, while a character that can start no token is left in place. A
  // word may contain a slash but ends before a comment: "a/b" is one word, "a//b" gives "a".
  std::optional<std::string> readToken() {
    if (text_[pos_] == '"') return readQuoted();
    if (!isWordCharacter(text_[pos_]) || text_[pos_] == '/') return std::nullopt;
    std::size_t start = pos_;
    while (!atEnd() && isWordCharacter(text_[pos_])) {
      if (text_[pos_] == '/' && pos_ + 1 < text_.size() &&
          (text_[pos_ + 1] == '/' || text_[pos_ + 1] == '*'))
        break;
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  std::optional<std::string> readQuoted() {
    std::size_t startLine = line_;
    ++pos_;  // opening quote
    std::string out;
    while (!atEnd()) {
      char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c != '\\') {
        out += c;
        advance();
        continue;
      }
      ++pos_;
      if (atEnd()) break;
      char e = text_[pos_];
      switch (e) {
        case 'n':
          out += '\n';
          ++pos_;
          break;
        case 't':
          out += '\t';
          ++pos_;
          break;
        case 'r':
          out += '\r';
          ++pos_;
          break;
        case 'a':
          out += '\a';
          ++pos_;
          break;
        case 'b':
          out += '\b';
          ++pos_;
          break;
        case 'f':
          out += '\f';
          ++pos_;
          break;
        case 'v':
          out += '\v';
          ++pos_;
          break;
        case 'u':
        case 'U':
          ++pos_;
          readUnicodeEscape(out);
          break;
        default:
          if (e >= '0' && e <= '7') {
            unsigned value = 0;
            // Up to three octal digits name a code point, not a raw byte, so the text stays UTF-8:
            // \351 is 233 and is written as C3 A9.
            for (int digits = 0; digits < 3 && !atEnd() && text_[pos_] >= '0' && text_[pos_] <= '7';
                 ++digits, ++pos_)
              value = value * 8 + static_cast<unsigned>(text_[pos_] - '0');
            appendUtf8(out, value);
          } else {
            out += e;  // \" \\ \' and any other escaped character stand for themselves
            // The escaped character may be a line end, which has to be counted.
            advance();
          }
      }
    }
    note(startLine, "a quoted text is not closed");
    return std::nullopt;
  }

  // After "\u": up to four hex digits; a high surrogate joins a following "\uDC00" low one.
  void readUnicodeEscape(std::string& out) {
    auto readHex = [this]() -> std::optional<std::uint32_t> {
      std::uint32_t value = 0;
      int digits = 0;
      while (digits < 4 && !atEnd() && hexValue(text_[pos_]) >= 0) {
        value = value * 16 + static_cast<std::uint32_t>(hexValue(text_[pos_]));
        ++pos_;
        ++digits;
      }
      if (digits == 0) return std::nullopt;
      return value;
    };
    std::optional<std::uint32_t> code = readHex();
    if (!code) {
      out += 'u';
      return;
    }
    if (*code >= 0xD800 && *code <= 0xDBFF && pos_ + 1 < text_.size() && text_[pos_] == '\\' &&
        (text_[pos_ + 1] == 'u' || text_[pos_ + 1] == 'U')) {
      std::size_t saved = pos_;
      pos_ += 2;
      std::optional<std::uint32_t> low = readHex();
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00));
        return;
      }
      pos_ = saved;
    }
    appendUtf8(out, *code);
  }

  void note(std::size_t line, const char* what) {
    if (problems_) problems_->push_back("line " + std::to_string(line) + ": " + what);
  }

  std::string_view text_;
  std::vector<std::string>* problems_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

}  // namespace

StringsFile::Table StringsFile::parse(std::string_view bytes, std::vector<std::string>* problems) {
  // Declared outside the branches because `text` may view it until read() returns. The table holds
  // strings of its own and outlives both.
  std::string decoded;
  std::string_view text = bytes;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    decoded = fromUtf16(bytes, false);
    text = decoded;
  } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
             static_cast<unsigned char>(bytes[1]) == 0xFF) {
    decoded = fromUtf16(bytes, true);
    text = decoded;
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    // Left in place, the mark would be taken for a malformed start of the first entry, as its
    // bytes are neither a quote nor word characters.
    text = bytes.substr(3);
  }
  return Reader(text, problems).read();
}

}  // namespace tw
