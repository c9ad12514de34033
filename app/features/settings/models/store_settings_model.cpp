/*
 * Turns stored key and value pairs into a StoreSettingsModel and gives a field back by its key.
 * The key strings are written out separately in kKeys, fromMap() and valueOf(), so a new setting
 * needs its field and an entry in all three.
 */
#include "features/settings/models/store_settings_model.h"

namespace dagamo {

const char* const StoreSettingsModel::kKeys[6] = {"store_name",     "store_address", "store_phone",
                                                  "receipt_footer", "paper_size",    "default_printer_name"};

StoreSettingsModel StoreSettingsModel::fromMap(const std::map<std::string, std::string>& values) {
  StoreSettingsModel model;
  auto take = [&](const char* key, std::string& field) {
    // Only the presence of the key counts: a value stored as empty text still replaces the
    // default. Keys that are not asked for below are ignored.
    auto it = values.find(key);
    if (it != values.end()) field = it->second;
  };
  take("store_name", model.store_name);
  take("store_address", model.store_address);
  take("store_phone", model.store_phone);
  take("receipt_footer", model.receipt_footer);
  take("paper_size", model.paper_size);
  take("default_printer_name", model.default_printer_name);
  return model;
}

std::string StoreSettingsModel::valueOf(const std::string& key) const {
  if (key == "store_name") return store_name;
  if (key == "store_address") return store_address;
  if (key == "store_phone") return store_phone;
  if (key == "receipt_footer") return receipt_footer;
  if (key == "paper_size") return paper_size;
  if (key == "default_printer_name") return default_printer_name;
  return "";
}

}  // namespace dagamo
