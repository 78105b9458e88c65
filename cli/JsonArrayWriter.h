// JsonArrayWriter: writes an array of flat JSON objects straight into a text, row by row.
#pragma once

#include <string>
#include <string_view>

namespace tw {

// Writes an array of flat objects straight into a text, byte for byte as JsonText::dump writes
// the same value (indent 2, or -1 for one line), without a value per row.
class JsonArrayWriter {
 public:
  // continues: the array has objects before the ones written here (a slice of it written apart,
  // or the slices' joined text to finish), so the first object is led by a comma.
  JsonArrayWriter(std::string& out, int indent, bool continues = false)
      : out_(out), indent_(indent), anyObject_(continues) {}
  void beginObject();
  void endObject();
  // A member of the open object; a null text is null.
  void member(std::string_view key, const std::string* text);
  void member(std::string_view key, bool value);
  // Ends the array (an empty one is "[]").
  void finish();

 private:
  void key(std::string_view name);

  std::string& out_;
  int indent_;
  bool anyObject_ = false;
  bool anyMember_ = false;
};

}  // namespace tw
