// One row of a catalogue table as the table files write it, and the two lookup maps that
// the public catalogue functions build from a list of rows. Internal to the catalogue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "catalogue/Catalogue.h"

namespace model::detail {

template <typename ID>
struct CatalogueRow {
  ID id;
  const char* name;
  std::int32_t size;
  DataType type;
  const char* help;
};

template <typename ID, std::size_t N>
PropsTable<ID> propsOf(const CatalogueRow<ID> (&rows)[N]) {
  PropsTable<ID> table;
  for (const auto& row : rows) table.emplace(row.id, EntityProps{row.name, row.size, row.type});
  return table;
}

template <typename ID, std::size_t N>
DescriptionTable<ID> descriptionsOf(const CatalogueRow<ID> (&rows)[N]) {
  DescriptionTable<ID> table;
  for (const auto& row : rows) table.emplace(row.id, row.help);
  return table;
}

}  // namespace model::detail
