// RecordRewrite changes stored records of an open DBF table in place,
// through the table handle and below the dataset's record buffers: a value
// goes into the record image as the given text, a memo text is written into
// the memo file from its first byte, and save() writes the image back. The
// dataset sees the change when it next reads the record. For values that
// the dataset's own conversions would not store as given (a server's TIME
// text in a character field, say) and for rewriting many records without
// moving the dataset. Every failure raises EDatabaseError with the engine's
// message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class TDbfHandle;
class TDsDbfTable;

class RecordRewrite {
 public:
  // table must be open.
  explicit RecordRewrite(const TDsDbfTable& table);

  // Reads record record_no (from 1) into the image.
  void read(int32_t record_no);
  // field_index counts the table's fields from 0.
  void writeMemo(int field_index, std::string_view text);
  void setText(int field_index, const std::string& text);
  // Writes the image over the record last read.
  void save();

 private:
  TDbfHandle* handle_;
  std::vector<char> image_;
};

}  // namespace zarn
