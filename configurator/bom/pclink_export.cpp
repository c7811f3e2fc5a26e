// Fixed-column order file writer. Totals are products of quantities down the tree, kept in 64 bits so that
// large orders are written whole.
#include "configurator/bom/pclink_export.h"

#include <cstdint>

#include "configurator/bom/bom.h"
#include "configurator/bom/bom_file_writer.h"
#include "platform/text_conversion.h"

namespace {

constexpr int kRecordLength = 79;

// "0100", 20 blanks, the sender text, blanks up to the record length.
std::string HeaderRecord() {
  std::string record = "0100" + std::string(20, ' ') + "Vat-Service / CAD";
  record.resize(kRecordLength, ' ');
  return record;
}

// The decimal digits and "00", zero-padded on the left to 11 characters; a negative total keeps its sign
// behind the padding, as the order system has always received it.
std::string QuantityField(long long total) {
  std::string digits = std::to_string(total) + "00";
  if (digits.size() < 11) digits.insert(0, 11 - digits.size(), '0');
  return digits;
}

}  // namespace

void CPCLinkExport::WriteEntry(std::string& out, const CBOMEntry& entry, long long multiplier,
                               const std::string& weekYear) const {
  // Saturated to the 64-bit range; only pathological trees come near it.
  long long total = 0;
  if (__builtin_mul_overflow(static_cast<long long>(entry.quantity), multiplier, &total))
    total = (entry.quantity < 0) != (multiplier < 0) ? INT64_MIN : INT64_MAX;
  if (entry.useAdditionalPriceReal) {
    std::string number = ToNarrow(entry.articleData.GetOrderNumber());
    std::erase(number, '.');
    out += "1000" + number + QuantityField(total) + weekYear + std::string(50, ' ') + "\n";
  }
  for (const CBOMEntry& child : entry.children) WriteEntry(out, child, total, weekYear);
}

bool CPCLinkExport::Format(CBOM* bom, std::string& text) const {
  if (bom == nullptr || bom->GetEntries().empty()) return false;
  const std::time_t now = Now ? Now() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Week (Sunday first) and year are plain numbers, so the locale does not change them.
  char weekYear[16] = {};
  std::strftime(weekYear, sizeof weekYear, "%U%Y", &local);
  text = HeaderRecord() + "\n";
  for (const CBOMEntry& entry : bom->GetEntries()) WriteEntry(text, entry, 1, weekYear);
  text += "9000" + std::string(75, ' ') + "\n";
  text += "9900" + std::string(75, ' ') + "\n";
  return true;
}

bool CPCLinkExport::Export(CBOM* bom, const std::string& path) {
  std::string text;
  return Format(bom, text) && WriteTextModeFile(path, text);
}
