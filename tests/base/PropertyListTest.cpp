/*
 * Checks the property list reader, writer and value type, with libplist as an independent source
 * of binary lists. Small helpers build XML and binary lists, including ones a normal writer would
 * not produce, such as objects that refer to themselves. Readable lists are compared value by
 * value. Hostile or damaged ones must be refused, or at least come back without a crash, which is
 * why some results are thrown away. The rest covers deep values, copies and the conversions
 * between kinds.
 */
#include "base/PropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace tw {
namespace {

std::string xmlDocument(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" +
         body + "</plist>\n";
}

// Reserves the full length up front, as callers ask for up to a million repeats.
std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Depth counts the arrays alone; the surrounding plist element is no level.
std::string nestedArraysXml(std::size_t depth) {
  return xmlDocument(repeat("<array>", depth) + repeat("</array>", depth));
}

// A binary property list, written byte by byte: objects[i] is the encoded object i, every
// reference is 4 bytes wide, object 0 is the root.
std::string binaryList(const std::vector<std::string>& objects) {
  // Layout: 8 bytes of header, the objects, a table of 4-byte offsets, then a 32-byte trailer. A
  // list holding just one empty array has its object at offset 8 and its table at 9, and is 8 + 1
  // + 4 + 32 = 45 bytes long.
  std::string out = "bplist00";
  std::vector<std::uint32_t> offsets;
  for (const std::string& object : objects) {
    // Taken before the object is appended, so it is the position of the object's first byte.
    offsets.push_back(static_cast<std::uint32_t>(out.size()));
    out += object;
  }
  // The format stores numbers with the highest byte first: 258 in 4 bytes is 00 00 01 02.
  auto bigEndian = [&](std::uint64_t value, int width) {
    for (int k = width - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  // Must be noted before the offsets are written, because the trailer has to point at the start of
  // the table.
  const std::uint64_t table = out.size();
  for (std::uint32_t offset : offsets) bigEndian(offset, 4);
  out += std::string(6, '\0');
  out += static_cast<char>(4);  // offset size
  out += static_cast<char>(4);  // reference size
  bigEndian(objects.size(), 8);
  // Index of the root object.
  bigEndian(0, 8);
  bigEndian(table, 8);
  return out;
}

// Four bytes, highest first, to match the reference size that binaryList puts in the trailer; the
// two must change together.
std::string ref(std::uint32_t index) {
  std::string out;
  for (int k = 3; k >= 0; --k) out += static_cast<char>((index >> (8 * k)) & 0xFF);
  return out;
}

// Arrays nested depth deep, each holding the next; the innermost is empty.
std::string nestedArraysBinary(std::size_t depth) {
  std::vector<std::string> objects;
  // A1 starts an array of one reference and A0 an empty one. Depth 3 gives A1 to object 1, A1 to
  // object 2, then A0. Writing i + 1 < depth avoids the wrap that depth - 1 would have at 0.
  for (std::size_t i = 0; i + 1 < depth; ++i)
    objects.push_back("\xA1" + ref(static_cast<std::uint32_t>(i + 1)));
  objects.push_back("\xA0");
  return binaryList(objects);
}

TEST(PropertyListTest, ReadsEveryKindFromXml) {
  auto value = readPropertyList(xmlDocument(R"(<dict>
    <key>text</key><string>caf&#xE9; &amp; &lt;tea&gt;</string>
    <key>negative</key><integer>-42</integer>
    <key>big</key><integer>9223372036854775807</integer>
    <key>real</key><real>0.25</real>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>date</key><date>2001-01-01T00:00:10Z</date>
    <key>data</key><data>
      AAEC/w==
    </data>
    <key>list</key><array><integer>1</integer><string>two</string><array/></array>
    <key>inner</key><dict><key>k</key><string>v</string></dict>
    <key>empty</key><dict/>
  </dict>)"));
  ASSERT_TRUE(value);
  ASSERT_TRUE(value->isDictionary());
  const PlistValue& v = *value;
  // The character reference E9 comes back as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(v["text"].asString(), "caf\xC3\xA9 & <tea>");
  EXPECT_EQ(v["negative"].kind(), PlistValue::Kind::Integer);
  EXPECT_EQ(v["negative"].asInteger(), -42);
  EXPECT_EQ(v["big"].asInteger(), 9223372036854775807LL);
  EXPECT_EQ(v["real"].kind(), PlistValue::Kind::Real);
  EXPECT_DOUBLE_EQ(v["real"].asReal(), 0.25);
  EXPECT_EQ(v["yes"], PlistValue::boolean(true));
  EXPECT_EQ(v["no"], PlistValue::boolean(false));
  EXPECT_EQ(v["date"].kind(), PlistValue::Kind::Date);
  // Dates are held as seconds since 1970: 978307200 for the start of 2001, plus 10.
  EXPECT_DOUBLE_EQ(v["date"].asDate(), 978307210.0);  // 2001-01-01 00:00:10 UTC
  // The length is given because the data begins with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(v["data"], PlistValue::data(std::string("\x00\x01\x02\xFF", 4)));
  ASSERT_EQ(v["list"].asArray().size(), 3u);
  EXPECT_EQ(v["list"].asArray()[1].asString(), "two");
  EXPECT_TRUE(v["list"].asArray()[2].isArray());
  EXPECT_EQ(v["inner"]["k"].asString(), "v");
  EXPECT_TRUE(v["empty"].isDictionary());
  // A missing key yields a none value instead of an error, so lookups can be chained.
  EXPECT_TRUE(v["missing"].isNone());
  EXPECT_FALSE(v.contains("missing"));
}

TEST(PropertyListTest, ReadsBinaryListsWrittenByLibplist) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "name", plist_new_string("Work"));
  // libplist takes an unsigned number here, so -7 goes in as 2^64 - 7 and has to be read back as
  // signed.
  plist_dict_set_item(root, "count", plist_new_uint(static_cast<uint64_t>(-7)));
  plist_dict_set_item(root, "ratio", plist_new_real(1.5));
  plist_dict_set_item(root, "on", plist_new_bool(1));
  // Seconds since 2001 and microseconds: 10.5 seconds, expected below as 978307200 + 10.5.
  plist_dict_set_item(root, "when", plist_new_date(10, 500000));
  plist_dict_set_item(root, "blob", plist_new_data("\x00z", 2));
  plist_t list = plist_new_array();
  plist_array_append_item(list, plist_new_string("a"));
  plist_array_append_item(list, plist_new_string("a"));  // written once, referenced twice
  plist_dict_set_item(root, "list", list);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  // Frees the whole tree, since the dictionary and the array own the nodes added to them. The
  // bytes from plist_to_bin are separate and are released below, once copied.
  plist_free(root);
  ASSERT_TRUE(bytes);
  std::string binary(bytes, length);
  plist_to_bin_free(bytes);

  auto value = readPropertyList(binary);
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["name"].asString(), "Work");
  EXPECT_EQ((*value)["count"].asInteger(), -7);
  EXPECT_DOUBLE_EQ((*value)["ratio"].asReal(), 1.5);
  EXPECT_TRUE((*value)["on"].asBool());
  EXPECT_DOUBLE_EQ((*value)["when"].asDate(), 978307210.5);
  EXPECT_EQ((*value)["blob"].asString(), std::string("\x00z", 2));
  EXPECT_EQ((*value)["list"],
            PlistValue::array({PlistValue::string("a"), PlistValue::string("a")}));
}

TEST(PropertyListTest, XmlWriterRoundTrips) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  // Chosen for the edges: markup characters in text and key, both integer limits, an infinite real
  // and a date before 1970. The data lengths 256, 2 and 0 leave 1, 2 and 0 bytes after groups of
  // three, which covers each form of Base64 padding.
  PlistValue original = PlistValue::dictionary({
      {"text", PlistValue::string("a & b < c > d \"q\" 'r' \xE2\x82\xAC")},
      {"key <&>", PlistValue::integer(1)},
      {"min", PlistValue::integer(std::numeric_limits<long long>::min())},
      {"max", PlistValue::integer(std::numeric_limits<long long>::max())},
      {"tenth", PlistValue::real(0.1)},
      {"huge", PlistValue::real(1e300)},
      {"whole", PlistValue::real(3.0)},
      {"infinite", PlistValue::real(-INFINITY)},
      {"true", PlistValue::boolean(true)},
      {"false", PlistValue::boolean(false)},
      {"date", PlistValue::date(1234567890)},
      {"before 1970", PlistValue::date(-86400 * 365)},
      {"bytes", PlistValue::data(everyByte)},
      {"two bytes", PlistValue::data("ab")},
      {"no bytes", PlistValue::data("")},
      {"empty array", PlistValue::array()},
      {"empty dict", PlistValue::dictionary()},
      {"empty text", PlistValue::string("")},
      {"nested", PlistValue::array(
                     {PlistValue::dictionary({{"x", PlistValue::array({PlistValue::integer(-1)})}}),
                      PlistValue::string("end")})},
  });
  std::string xml = writePropertyListXml(original);
  auto back = readPropertyList(xml);
  ASSERT_TRUE(back) << xml;
  EXPECT_EQ(*back, original) << xml;
  // The short form is wanted, not the long decimal expansion of the nearest double; the comparison
  // above shows that it still reads back as the same value.
  EXPECT_NE(xml.find("<real>0.1</real>"), std::string::npos);
  EXPECT_NE(xml.find("<date>2009-02-13T23:31:30Z</date>"), std::string::npos);
}

TEST(PropertyListTest, RefusesWhatIsNotAPropertyList) {
  const std::string valid = writePropertyListXml(PlistValue::dictionary(
      {{"a", PlistValue::array({PlistValue::integer(1), PlistValue::string("two")})},
       {"b", PlistValue::data("xyz")}}));
  // Covers empty input, plain text, a binary header with no trailer or a nonsense one, mismatched
  // tags, another format and zero bytes.
  for (std::string bad : {std::string(), std::string("hello"), std::string("bplist00"),
                          std::string("bplist00") + std::string(40, '\xFF'),
                          std::string("<plist><array></dict></plist>"),
                          std::string("{\"json\": true}"), std::string("\0\0\0\0", 4)}) {
    EXPECT_FALSE(readPropertyList(bad)) << bad;
  }
  // Every cut of a valid list, XML and binary, is read or refused without harm.
  for (std::size_t n = 0; n < valid.size(); ++n) (void)readPropertyList(valid.substr(0, n));
  plist_t root = nullptr;
  // libplist turns the same list into binary, so both forms go through the cuts below.
  plist_from_xml(valid.data(), static_cast<uint32_t>(valid.size()), &root);
  ASSERT_TRUE(root);
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  plist_free(root);
  std::string binary(bytes, length);
  plist_to_bin_free(bytes);
  ASSERT_TRUE(readPropertyList(binary));
  for (std::size_t n = 0; n < binary.size(); ++n) (void)readPropertyList(binary.substr(0, n));
  // Starts after the 8-byte header so that the damaged input is still taken for a binary list. XOR
  // with a nonzero value is sure to change the byte. Some results may still be valid lists, so
  // none is checked.
  for (std::size_t i = 8; i < binary.size(); ++i) {
    std::string damaged = binary;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    (void)readPropertyList(damaged);
  }
}

// A limit of 50 accepts 50 levels and refuses 51, in both formats.
TEST(PropertyListTest, DepthLimitHoldsExactly) {
  EXPECT_TRUE(readPropertyList(nestedArraysXml(50), 50));
  EXPECT_FALSE(readPropertyList(nestedArraysXml(51), 50));
  EXPECT_TRUE(readPropertyList(nestedArraysBinary(50), 50));
  EXPECT_FALSE(readPropertyList(nestedArraysBinary(51), 50));
  EXPECT_TRUE(readPropertyList(nestedArraysXml(kMaxPropertyListDepth)));
  EXPECT_TRUE(readPropertyList(nestedArraysBinary(kMaxPropertyListDepth)));
  // Empty containers count as a level; scalars do not.
  EXPECT_TRUE(readPropertyList(xmlDocument("<array><dict/></array>"), 2));
  // The array is level 1 and the empty dictionary level 2, one too many here.
  EXPECT_FALSE(readPropertyList(xmlDocument("<array><dict/></array>"), 1));
  EXPECT_TRUE(readPropertyList(xmlDocument("<array><string>s</string></array>"), 1));
}

TEST(PropertyListTest, MillionDeepNestingIsRefusedWithoutHarm) {
  const std::size_t million = 1'000'000;
  // Even a limit of two million does not let a million levels through, so the caller's limit is
  // not the sole bound.
  EXPECT_FALSE(readPropertyList(nestedArraysXml(million), million * 2));
  EXPECT_FALSE(readPropertyList(xmlDocument(repeat("<array>", million))));  // never closed
  EXPECT_FALSE(readPropertyList(xmlDocument(repeat("<dict><key>k</key>", million))));
  EXPECT_FALSE(readPropertyList(nestedArraysBinary(million), million * 2));
}

TEST(PropertyListTest, DepthIsNotHiddenFromTheCheck) {
  // Closing tags inside comments, CDATA, processing instructions and quoted attribute values
  // close nothing.
  for (std::string inner :
       {std::string("<!-- </array></array> -->"), std::string("<?pi </array></array> ?>"),
        std::string("<string x=\"</array></array>\">s</string>")}) {
    // Four arrays are open at the deepest point. If the two closing tags in the inner text were
    // counted, the depth would go 2, 0, 2 and a limit of 3 would wrongly accept the list.
    std::string body = "<array><array>" + inner + "<array><array></array></array></array></array>";
    EXPECT_FALSE(readPropertyList(xmlDocument(body), 3)) << inner;
    EXPECT_TRUE(readPropertyList(xmlDocument(body), 4)) << inner;
  }
}

TEST(PropertyListTest, SharedBinaryObjectsMayNotExplode) {
  // Object i is an array holding object i + 1 twice: 64 objects describe 2^64 nodes once
  // expanded, which libplist would try to build.
  std::vector<std::string> objects;
  // A2 starts an array of two references. With the integer at the end the list takes just 865
  // bytes, so a check on input size would not catch it.
  for (std::uint32_t i = 0; i < 63; ++i) objects.push_back("\xA2" + ref(i + 1) + ref(i + 1));
  objects.push_back(std::string("\x10\x01", 2));
  EXPECT_FALSE(readPropertyList(binaryList(objects)));

  // A little sharing is fine.
  std::vector<std::string> small = {"\xA2" + ref(1) + ref(1), std::string("\x10\x05", 2)};
  // Object 1 is the integer 5, referenced twice, and must appear as two separate elements.
  auto value = readPropertyList(binaryList(small));
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, PlistValue::array({PlistValue::integer(5), PlistValue::integer(5)}));

  // Writers share repeated keys and strings; a large list of alike records still reads.
  plist_t records = plist_new_array();
  // Fully expanded this is 20000 dictionaries with two keys and two values each, 100001 nodes with
  // the outer array. A bound on expansion has to leave room for that.
  for (int i = 0; i < 20000; ++i) {
    plist_t record = plist_new_dict();
    plist_dict_set_item(record, "Title", plist_new_string("same"));
    plist_dict_set_item(record, "Checked", plist_new_bool(1));
    plist_array_append_item(records, record);
  }
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(records, &bytes, &length);
  plist_free(records);
  auto many = readPropertyList(std::string(bytes, length));
  plist_to_bin_free(bytes);
  ASSERT_TRUE(many);
  EXPECT_EQ(many->asArray().size(), 20000u);
  EXPECT_EQ(many->asArray().back()["Title"].asString(), "same");

  // An object that holds itself is no tree.
  EXPECT_FALSE(readPropertyList(binaryList({"\xA1" + ref(0)})));
  // A reference past the last object.
  EXPECT_FALSE(readPropertyList(binaryList({"\xA1" + ref(7)})));
}

TEST(PropertyListTest, DeepValuesAreWrittenAndDestroyedWithoutRecursion) {
  PlistValue deep = PlistValue::array();
  // Points at the innermost array. It stays valid because each array gets a single element and the
  // outer ones are not touched again.
  PlistValue* tip = &deep;
  for (int i = 0; i < 1'000'000; ++i) {
    tip->mutableArray().push_back(PlistValue::array());
    tip = &tip->mutableArray().back();
  }
  // Copying, comparing, writing and destroying all meet the million levels here; one stack frame
  // per level could exhaust the stack.
  PlistValue copy = deep;
  EXPECT_TRUE(copy == deep);
  std::string xml = writePropertyListXml(deep);
  EXPECT_FALSE(readPropertyList(xml));  // deeper than any list is read
  // Drops the deep values explicitly, so their destruction is part of what the test exercises.
  deep = PlistValue();
  copy = PlistValue();
}

TEST(PropertyListTest, CopiesAreIndependent) {
  PlistValue original =
      PlistValue::dictionary({{"a", PlistValue::array({PlistValue::integer(1)})}});
  PlistValue copy = original;
  // Changes a nested array, not just the top level, so a copy that shared its inner containers
  // would be noticed.
  copy.mutableDictionary()["a"].mutableArray().push_back(PlistValue::integer(2));
  copy.mutableDictionary()["b"] = PlistValue::string("new");
  EXPECT_EQ(original["a"].asArray().size(), 1u);
  EXPECT_FALSE(original.contains("b"));
  EXPECT_EQ(copy["a"].asArray().size(), 2u);
  // Turning a scalar into a container starts it empty.
  PlistValue scalar = PlistValue::integer(3);
  // The 3 is discarded, not kept as a first element, and asking for the array is what changes the
  // kind.
  EXPECT_TRUE(scalar.mutableArray().empty());
  EXPECT_TRUE(scalar.isArray());
}

TEST(PropertyListTest, ReadingsConvertLikeNSString) {
  struct Case {
    const char* text;
    long long integer;
    double real;
    bool boolean;
  };
  // Integers skip leading spaces, stop at the first character that does not fit and clamp on
  // overflow, so "1e3" is 1 as an integer but 1000 as a real. The boolean follows its own rule and
  // not the number: ".5" is false although its real value is 0.5, and "YES" is true although its
  // integer is 0.
  const Case cases[] = {
      {"42", 42, 42, true},
      {"  -17xyz", -17, -17, true},
      {"+3.75", 3, 3.75, true},
      {"1e3", 1, 1000, true},
      {".5", 0, 0.5, false},
      {"007", 7, 7, true},
      {"0", 0, 0, false},
      {"YES", 0, 0, true},
      {"true", 0, 0, true},
      {"no", 0, 0, false},
      {"", 0, 0, false},
      {"abc", 0, 0, false},
      {"99999999999999999999", std::numeric_limits<long long>::max(), 1e20, true},
      {"-99999999999999999999", std::numeric_limits<long long>::min(), -1e20, true},
      {"1e999", 1, INFINITY, true},
  };
  for (const Case& c : cases) {
    PlistValue v = PlistValue::string(c.text);
    EXPECT_EQ(v.asInteger(), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(v.asReal(), c.real) << c.text;
    EXPECT_EQ(v.asBool(), c.boolean) << c.text;
  }
  EXPECT_EQ(PlistValue::real(2.9).asInteger(), 2);
  // NaN has no integer value, so the caller's fallback is returned; a real that is merely too
  // large is clamped instead.
  EXPECT_EQ(PlistValue::real(NAN).asInteger(9), 9);
  EXPECT_EQ(PlistValue::real(1e30).asInteger(), std::numeric_limits<long long>::max());
  EXPECT_EQ(PlistValue::boolean(true).asInteger(), 1);
  EXPECT_DOUBLE_EQ(PlistValue::integer(-3).asReal(), -3.0);
  // Data is not parsed as text even when its bytes are digits. Kinds without a conversion return
  // the fallback, as the dictionary and the date below do.
  EXPECT_EQ(PlistValue::data("12").asInteger(5), 5);
  EXPECT_EQ(PlistValue::dictionary().asBool(true), true);
  EXPECT_DOUBLE_EQ(PlistValue::date(5).asReal(7), 7);
  // Numbers are not formatted into text; the result is empty.
  EXPECT_EQ(PlistValue::integer(1).asString(), "");
}

}  // namespace
}  // namespace tw
