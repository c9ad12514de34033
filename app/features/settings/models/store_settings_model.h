#pragma once
// StoreSettingsModel: the shop's data printed on the receipt and shown in the
// header, the receipt paper and the receipt printer.

#include <map>
#include <string>

namespace dagamo {

struct StoreSettingsModel {
  std::string store_name = "Toko Berkah";
  std::string store_address = "Jl. Mawar No. 123";
  std::string store_phone = "";
  std::string receipt_footer = "Terima kasih telah berbelanja!";
  std::string paper_size = "58mm";
  std::string default_printer_name = "";

  // Each field from its key; a missing key keeps the default.
  static StoreSettingsModel fromMap(const std::map<std::string, std::string>& values);
  // The six keys in storing order.
  static const char* const kKeys[6];
  std::string valueOf(const std::string& key) const;

  bool operator==(const StoreSettingsModel&) const = default;
};

}  // namespace dagamo
