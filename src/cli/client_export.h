#pragma once
// Every stored client as CSV: identity fields, answers, the final row of quick scoring
// and its verdict.
#include <QString>
#include <cstdio>

#include "data/store.h"
#include "scoring/inventory.h"

namespace zemtal::cli {

// Writes every client as CSV. Returns the number of clients written, or -1 with *error set.
long exportClients(const data::Store& store, const Inventory& inventory, std::FILE* out, QString* error);
// The same into a file, written under a temporary name and renamed when complete.
long exportClientsToFile(const data::Store& store, const Inventory& inventory, const QString& path,
                         QString* error);

} // namespace zemtal::cli
