/*
 * Reads and writes one field's value inside a caller's record image, driven by its own copy of the
 * field's descriptor bytes. LoadCachedProperties decodes the letter, length and decimals from the
 * descriptor and picks a rule, a dataset type and a decoder, plus an encoder for Visual FoxPro.
 * Every setter that changes a descriptor byte or the offset calls it again, so the cached values
 * never lag the descriptor. GetData and SetData take the direct decoder or EncodeField path unless
 * the field has _NullFlags bits or an encoder; in that case GetVfpData and SetVfpData also handle
 * the null and length bits. The GetAs conversions sit on GetData and choose a value buffer by
 * rule.
 */
#include "dbf/field.h"

#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstring>

#include "dbf/header.h"
#include "dbf/vfp_field.h"

namespace zarn {

namespace {

// FoxPro currency: a little-endian 64-bit integer of ten-thousandths.
double CurrencyValue(const char* bytes, int length) {
  // Fewer than eight bytes reads as 0; otherwise a stored 123450, for example, reads as 12.345.
  if (length < 8) return 0;
  int64_t units;
  std::memcpy(&units, bytes, sizeof units);
  return static_cast<double>(units) / 10000.0;
}

std::string ShortestText(double value) {
  char text[32];
  // to_chars with no format writes the shortest text that reads back as the same double; a failure
  // gives empty text.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

int32_t TruncateToInt32(double value) {
  // The negated test also catches NaN, so NaN and every value outside the int32 range give 0.
  // Inside the range the cast truncates toward zero: -2.7 gives -2, and -2147483648.5 gives
  // INT32_MIN.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

TDbfField::TDbfField(const TDbfHeader* header, int field_no, const uint8_t* descriptor)
    : header_(header), field_no_(field_no) {
  // Without a descriptor the zeroed array stays, and the cached members keep their defaults: a raw
  // field with no letter, length or type.
  if (descriptor != nullptr) {
    std::memcpy(descriptor_, descriptor, static_cast<size_t>(header->GetDescriptorSize()));
    LoadCachedProperties();
  }
}

// Only dBASE 7 uses the long layout, which moves the name, letter, length and decimals to the
// offsets given by the helpers.
bool TDbfField::IsLongDescriptor() const { return header_->Format() == kFormatDBase7; }

void TDbfField::LoadCachedProperties() {
  letter_ = static_cast<char>(descriptor_[LetterOffset()]);
  length_ = descriptor_[LengthOffset()];
  decimals_ = descriptor_[DecimalsOffset()];
  if (header_->IsVisualFoxPro()) {
    // For Visual FoxPro the form depends on the flags byte and the offset as well as the letter,
    // and it may bring its own encoder.
    const VfpFieldForm form = VfpFormOfLetter(letter_, GetVfpFlags(), offset_);
    rule_ = form.rule;
    data_type_ = form.data_type;
    decoder_ = form.decoder;
    encoder_ = form.encoder;
    return;
  }
  rule_ = RuleOfLetter(letter_);
  data_type_ = DataTypeOfLetter(letter_);
  decoder_ = DecoderOfRule(rule_, offset_);
  // A null encoder sends SetData to EncodeField.
  encoder_ = nullptr;
}

uint8_t TDbfField::GetVfpFlags() const { return descriptor_[kVfpDescriptorFlags]; }

void TDbfField::SetOffset(int offset) {
  // offset_ must be stored before LoadCachedProperties runs, since both decoder choices read it.
  offset_ = offset;
  if (header_->IsVisualFoxPro()) StoreLittleEndian32(static_cast<uint32_t>(offset), descriptor_ + kVfpDescriptorOffset);
  // The decoder depends on the bytes of the record before the field.
  LoadCachedProperties();
}

void TDbfField::SetFlagBits(int flags_offset, int null_bit, int varlength_bit) {
  flags_offset_ = flags_offset;
  null_bit_ = null_bit;
  varlength_bit_ = varlength_bit;
  // Either bit routes GetImageData and SetData through the Visual FoxPro paths.
  flagged_ = null_bit >= 0 || varlength_bit >= 0;
}

int32_t TDbfField::NextAutoIncrement() const {
  return static_cast<int32_t>(LoadLittleEndian32(descriptor_ + kVfpDescriptorNextValue));
}

bool TDbfField::AdvanceAutoIncrement(int32_t used) {
  const int32_t next = NextAutoIncrement();
  // A step byte of 0 counts as 1.
  const int32_t step = std::max<int32_t>(descriptor_[kVfpDescriptorStep], 1);
  // Refuses a used value below the next one and any used + step that would pass INT32_MAX. With
  // next 5 and step 1, used 7 stores 8, while used 4 returns false and changes nothing.
  if (used < next || used > INT32_MAX - step) return false;
  StoreLittleEndian32(static_cast<uint32_t>(used + step), descriptor_ + kVfpDescriptorNextValue);
  return true;
}

bool TDbfField::FlagBit(const char* image, int bit) const {
  // Bits count from the low bit of the first flags byte: bit 10 is bit 2 of byte flags_offset_ +
  // 1.
  return (static_cast<uint8_t>(image[flags_offset_ + bit / 8]) >> (bit % 8)) & 1;
}

void TDbfField::SetFlagBit(char* image, int bit, bool on) const {
  char& byte = image[flags_offset_ + bit / 8];
  const auto mask = static_cast<char>(1 << (bit % 8));
  byte = static_cast<char>(on ? (byte | mask) : (byte & ~mask));
}

// A null bit that is set makes the field null whatever it holds; a length
// bit that is set leaves the used length in the field's last byte.
bool TDbfField::GetVfpData(const char* image, void* value) const {
  // A null field returns before decoding and leaves value untouched.
  if (null_bit_ >= 0 && FlagBit(image, null_bit_)) return false;
  FieldBytes bytes = Bytes(image);
  // The last byte is capped at length_ - 1 so the count never covers itself. For a 10-byte field,
  // a last byte of 4 reads 4 bytes and one of 200 reads 9.
  if (varlength_bit_ >= 0 && FlagBit(image, varlength_bit_) && length_ > 0)
    bytes.length = std::min(length_ - 1, static_cast<int>(static_cast<uint8_t>(image[offset_ + length_ - 1])));
  // Raw values are first zeroed across the whole field length, so value must hold length_ bytes,
  // and a shortened value ends in zeros.
  if (value != nullptr && rule_ == FieldRule::kRaw) std::memset(value, 0, static_cast<size_t>(length_));
  return decoder_(bytes, header_->ReadTable(), value);
}

void TDbfField::SetVfpData(char* image, const void* value) const {
  char* field = image + offset_;
  if (encoder_ != nullptr) encoder_(field, length_, decimals_, header_->WriteTable(), value);
  else EncodeField(rule_, field, length_, decimals_, header_->WriteTable(), value);
  // The null bit is set exactly when value is null, so a later non-null write clears it.
  if (null_bit_ >= 0) SetFlagBit(image, null_bit_, value == nullptr);
  if (varlength_bit_ < 0) return;
  // Text shorter than the field keeps its length in the last byte; raw
  // values always fill the field.
  const int used = value != nullptr && rule_ == FieldRule::kText
                       ? static_cast<int>(strnlen(static_cast<const char*>(value), static_cast<size_t>(length_)))
                       : length_;
  // For example, a 10-byte text field given "abc" sets the bit and stores 3 in its last byte. A
  // text of 10 or more bytes, a null value or a raw value clears the bit.
  SetFlagBit(image, varlength_bit_, used < length_);
  if (used < length_) field[length_ - 1] = static_cast<char>(used);
}

std::string TDbfField::GetName() const {
  const char* name = reinterpret_cast<const char*>(descriptor_);
  // The name may fill its whole area with no terminator, hence strnlen; trailing blanks and
  // control bytes are then cut.
  size_t n = strnlen(name, static_cast<size_t>(NameSize()));
  while (n > 0 && static_cast<unsigned char>(name[n - 1]) <= ' ') --n;
  return std::string(name, n);
}

int TDbfField::GetDataSize() const {
  switch (rule_) {
    // One byte more than the field, for the terminator that GetAsString relies on.
    case FieldRule::kText: return length_ + 1;
    case FieldRule::kNumber: case FieldRule::kDouble: case FieldRule::kDate: case FieldRule::kDateTime: return 8;
    case FieldRule::kLogical: return 2;
    case FieldRule::kBlock: case FieldRule::kInteger: return 4;
    case FieldRule::kRaw: return length_;
  }
  return length_;
}

void TDbfField::SetName(std::string_view name) {
  int size = NameSize();
  // The area is zeroed first so that a shorter name leaves no bytes of the old one.
  std::memset(descriptor_, 0, static_cast<size_t>(size));
  std::memcpy(descriptor_, name.data(), std::min(name.size(), static_cast<size_t>(size)));
}

void TDbfField::SetTypeLetter(char letter) {
  // Each of these setters writes one descriptor byte and reloads the cache, so the rule and
  // decoder follow the new byte.
  descriptor_[LetterOffset()] = static_cast<uint8_t>(letter);
  LoadCachedProperties();
}

void TDbfField::SetLength(int length) {
  descriptor_[LengthOffset()] = static_cast<uint8_t>(length);
  LoadCachedProperties();
}

void TDbfField::SetDecimals(int decimals) {
  descriptor_[DecimalsOffset()] = static_cast<uint8_t>(decimals);
  LoadCachedProperties();
}

void TDbfField::SetDataType(TFieldType type) {
  switch (type) {
    // Three integer types share 'I', and any type not listed becomes a 'C' field.
    case ftSmallint: case ftInteger: case ftWord: SetTypeLetter('I'); break;
    case ftBoolean: SetTypeLetter('L'); break;
    case ftFloat: SetTypeLetter('N'); break;
    case ftCurrency: SetTypeLetter('Y'); break;
    case ftDate: SetTypeLetter('D'); break;
    case ftTime: SetTypeLetter('T'); break;
    case ftDateTime: SetTypeLetter('@'); break;
    case ftBytes: SetTypeLetter('B'); break;
    case ftMemo: SetTypeLetter('M'); break;
    case ftGraphic: SetTypeLetter('P'); break;
    case ftDBaseOle: SetTypeLetter('G'); break;
    default: SetTypeLetter('C'); break;
  }
}

void TDbfField::Define(std::string_view name, TFieldType type, int size, int precision, bool required) {
  if (header_->IsVisualFoxPro()) {
    const VfpDefinition definition = VfpDefinitionOf(type, size, precision, required);
    // The name is cut to kMaxNewFieldName here, and SetName cuts it again to the descriptor's name
    // size.
    SetName(name.substr(0, kMaxNewFieldName));
    descriptor_[LetterOffset()] = static_cast<uint8_t>(definition.letter);
    descriptor_[LengthOffset()] = static_cast<uint8_t>(std::clamp(definition.length, 0, 255));
    descriptor_[DecimalsOffset()] = static_cast<uint8_t>(definition.decimals);
    descriptor_[kVfpDescriptorFlags] = definition.flags;
    // A new autoincrement field starts at 1 with a step of 1.
    if (type == ftAutoInc) {
      StoreLittleEndian32(1, descriptor_ + kVfpDescriptorNextValue);
      descriptor_[kVfpDescriptorStep] = 1;
    }
    LoadCachedProperties();
    return;
  }
  const DbfFormat format = header_->Format();
  const bool dbase7 = format == kFormatDBase7;
  char letter = 'C';
  // Types with no case below keep these values: a 10-byte character field.
  int length = 10, decimals = 0;
  switch (type) {
    case ftString: case ftWideString: length = size; break;
    case ftSmallint: case ftWord: letter = 'N'; length = 6; break;
    case ftInteger:
      if (dbase7) letter = 'I', length = 4;
      else letter = 'N', length = 11;
      break;
    case ftAutoInc:
      if (dbase7) letter = '+', length = 4;
      else letter = 'N', length = 11;
      break;
    case ftBoolean: letter = 'L'; length = 1; break;
    case ftFloat: case ftCurrency:
      if (dbase7) letter = 'O', length = 8;
      else letter = 'N', length = format == kFormatDBase3 ? 19 : 20, decimals = 4;
      break;
    case ftBCD: case ftFMTBcd: {
      // size is taken as the decimals and precision as the total length. Precision 10 with size 2
      // gives N(10,2); precision 3 with size 2 fails the difference test and falls back to
      // N(20,4).
      bool accepted = (precision - size >= 2 && precision <= 20 && size <= 18) || (precision == 1 && size == 0);
      letter = 'N';
      length = accepted ? precision : 20;
      decimals = accepted ? size : 4;
      break;
    }
    case ftDate: letter = 'D'; length = 8; break;
    case ftTime: length = 11; break;
    case ftDateTime:
      if (dbase7) letter = '@', length = 8;
      else length = 30;
      break;
    // Memo fields keep the default length of 10.
    case ftBlob: case ftMemo: case ftFmtMemo: letter = 'M'; break;
    case ftGraphic: case ftTypedBinary:
      // dBASE III and IV get 'M'; other formats get 'B'.
      letter = (format == kFormatDBase3 || format == kFormatDBase4) ? 'M' : 'B';
      break;
    case ftDBaseOle:
      if (dbase7) letter = 'G';
      else letter = (format == kFormatDBase3 || format == kFormatDBase4) ? 'M' : 'B';
      break;
    default: break;
  }
  SetName(name.substr(0, kMaxNewFieldName));
  descriptor_[LetterOffset()] = static_cast<uint8_t>(letter);
  // Lengths outside 0..255 are clamped so they fit the byte.
  descriptor_[LengthOffset()] = static_cast<uint8_t>(std::clamp(length, 0, 255));
  descriptor_[DecimalsOffset()] = static_cast<uint8_t>(decimals);
  LoadCachedProperties();
}

bool TDbfField::GetData(const char* record, void* value) const {
  if (record == nullptr) return false;
  return GetImageData(record, header_->ReadTable(), value);
}

void TDbfField::SetData(char* record, const void* value) const {
  if (record == nullptr) return;
  // Without flags or an encoder the value goes straight to EncodeField.
  if (flagged_ || encoder_ != nullptr) [[unlikely]] return SetVfpData(record, value);
  EncodeField(rule_, record + offset_, length_, decimals_, header_->WriteTable(), value);
}

bool TDbfField::GetAsBoolean(const char* record) const {
  // Other rules go through GetAsInteger, so a float of 0.4 truncates to 0 and reads as false.
  if (rule_ != FieldRule::kLogical) return GetAsInteger(record) != 0;
  int16_t flag = 0;
  return GetData(record, &flag) && flag != 0;
}

double TDbfField::GetAsFloat(const char* record) const {
  // A null field is caught here, before any buffer is decoded.
  if (record == nullptr || IsNull(record)) return 0;
  switch (rule_) {
    case FieldRule::kNumber: case FieldRule::kDouble: case FieldRule::kDateTime: {
      double v = 0;
      GetData(record, &v);
      return v;
    }
    case FieldRule::kInteger: case FieldRule::kBlock: {
      int32_t v = 0;
      GetData(record, &v);
      return v;
    }
    case FieldRule::kLogical: {
      int16_t v = 0;
      GetData(record, &v);
      return v;
    }
    case FieldRule::kDate: {
      int32_t v = 0;
      GetData(record, &v);
      // A day number of 0 is an empty date and stays 0 rather than being converted.
      return v == 0 ? 0 : DayNumberToDateTime(v);
    }
    case FieldRule::kRaw:
      // Among raw fields, only the currency letter 'Y' has a numeric reading.
      return letter_ == 'Y' ? CurrencyValue(record + offset_, length_) : 0;
    case FieldRule::kText: return 0;
  }
  return 0;
}

int32_t TDbfField::GetAsInteger(const char* record) const {
  // The value passes through the float, so anything out of the int32 range gives 0.
  return TruncateToInt32(GetAsFloat(record));
}

std::string TDbfField::GetAsString(const char* record) const {
  if (record == nullptr || IsNull(record)) return {};
  // The branch is chosen by dataset type, not by rule, so the integer types format as whole
  // numbers and any type not listed gives empty text.
  switch (GetDataType()) {
    case ftString: {
      // A buffer of length_ + 1 zero bytes, matching GetDataSize for text; it is then cut at the
      // first NUL.
      std::string text(static_cast<size_t>(length_) + 1, '\0');
      GetData(record, text.data());
      text.resize(std::strlen(text.c_str()));
      return text;
    }
    case ftInteger: case ftAutoInc: case ftSmallint: case ftWord: return std::to_string(GetAsInteger(record));
    case ftBoolean: return GetAsBoolean(record) ? "True" : "False";
    case ftFloat: return ShortestText(GetAsFloat(record));
    // Rounded to four decimals first, so the text shows no more than the ten-thousandths a
    // currency holds.
    case ftCurrency: return ShortestText(std::round(GetAsFloat(record) * 10000.0) / 10000.0);
    default: return {};
  }
}

TDateTime TDbfField::GetAsDateTime(const char* record) const {
  if (record == nullptr || IsNull(record)) return 0;
  if (rule_ == FieldRule::kDate) {
    int32_t day_number = 0;
    GetData(record, &day_number);
    return day_number == 0 ? 0 : DayNumberToDateTime(day_number);
  }
  if (rule_ == FieldRule::kDateTime) {
    double v = 0;
    GetData(record, &v);
    return v;
  }
  return 0;
}

}  // namespace zarn
