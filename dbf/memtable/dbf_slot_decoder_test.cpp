#include "dbf/memtable/dbf_slot_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/handle.h"
#include "dbf/testing/temp_dir.h"

namespace zarn {
namespace {

// Text fields of 5, 12 and 40 bytes (shorter than a word, a word and a bit,
// several words) decode into slots of their own size: each slot must hold
// the presence byte, the text as the field read gives it, and zeros to its
// end, whatever the codec left after the text.
TEST(DbfSlotDecoderTest, TextSlotsHoldTheTextAndZerosAfterIt) {
  testing::TempDir dir;
  DbfOpenOptions create;
  create.create = true;
  TDbfHandle handle(dir.File("texty.dbf"), false, true, &create);
  const int lengths[] = {5, 12, 40};
  for (int i = 0; i < 3; ++i) handle.DefineField("T" + std::to_string(i), ftString, lengths[i], 0, false);
  ASSERT_EQ(handle.WriteNewTable(), 0);
  const auto& fields = handle.Header()->Fields();

  std::vector<MemFieldPlace> places(3);
  int data_size = 0;
  for (int i = 0; i < 3; ++i) {
    places[i].type = ftString;
    places[i].size = lengths[i];
    places[i].offset = data_size;
    data_size += 2 + lengths[i];
  }
  DbfSlotDecoder decoder(handle.ReadTable());
  for (int i = 0; i < 3; ++i) decoder.Add(*fields[i], places[i]);

  // The stored bytes of each field (padded with spaces) and the text read.
  struct Case {
    std::string stored, text;
  };
  const std::vector<std::vector<Case>> records = {
      {{"ab", "ab"}, {"x y", "x y"}, {"Pole", "Pole"}},
      {{"abcde", "abcde"}, {"12345678", "12345678"}, {std::string(40, 'z'), std::string(40, 'z')}},
      {{"  a", "  a"}, {"123456789", "123456789"}, {std::string(17, 'q'), std::string(17, 'q')}},
      {{"", ""}, {"  ", ""}, {std::string(39, 'w'), std::string(39, 'w')}},
      {{std::string("a\0b", 3), "a"},
       {std::string("abcdefgh\0ij", 11), "abcdefgh"},
       {std::string(16, 'k'), std::string(16, 'k')}},
  };
  for (size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE("record " + std::to_string(r));
    std::string image(static_cast<size_t>(handle.GetRecordSize()), ' ');
    std::string expected(static_cast<size_t>(data_size), '\0');
    for (int i = 0; i < 3; ++i) {
      const Case& field = records[r][static_cast<size_t>(i)];
      image.replace(static_cast<size_t>(fields[i]->Offset()), field.stored.size(), field.stored);
      // A field is null when it is blank; text after a zero byte counts.
      const bool present = field.stored.find_first_not_of(' ') != std::string::npos;
      expected[static_cast<size_t>(places[i].offset)] = present ? 1 : 0;
      expected.replace(static_cast<size_t>(places[i].offset) + 1, field.text.size(), field.text);
    }
    std::string data(static_cast<size_t>(data_size), '\0');
    decoder.Decode(image.data(), data.data());
    EXPECT_EQ(data, expected);
  }
}

}  // namespace
}  // namespace zarn
