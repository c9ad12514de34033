#pragma once
// The cashier's suggestion rows: the product's name with its first unit, and
// its price for the customer, stock and code.

#include "features/inventory/widgets/search_suggestions.h"

namespace dagamo {

// "Indomie Goreng (BKS)" and "Harga: Rp 3.500  |  Stok: 200 bks  |  Kode: IG001";
// the price is the wholesale one for a wholesale customer. Only products that have units are offered.
SuggestionTexts cashierSuggestionTexts(bool useMemberPrice);

}  // namespace dagamo
