// The content catalogue: everything the setup knows about its contents, as data.
//
// Which contents exist, what each is computed from, which model component each stands for and
// which process function computes it are tables, not code. The catalogue is assembled from
// parts; each part is one table file that describes one group of contents completely:
//
//   descriptions           content id -> description text (a content exists when it has one)
//   parents                content id -> parent content ids, in order (the graph; acyclic)
//   optionalParents        content id -> ids that become extra parents when both contents exist
//   temporaryProperties    content id -> {name, size, type} of a content that belongs to no model
//                          component (and of a component content that keeps its own layout)
//   components             model component id -> content id, one table per kind (data, maps,
//                          sets, parameters, kernels; a kernel's content is its execution plan)
//   processFunctions       content id -> the function that validates and computes the content
//   commandChecks          name -> a check of the command file that no content stands for (a
//                          value judged whether or not a formula of the model uses it)
//
// Adding a content: choose a free id, and in the part's table file add its description, its
// parents, either its model component entry or its temporary properties, and its process
// function (ProcessFunction.h), which reads the command file and its parents and, when writing,
// allocates and fills the content. A part registers itself once at program start:
//
//   namespace {
//   setup::ContentCatalogue cellFieldContents() { setup::ContentCatalogue part; ...; return part; }
//   const setup::ContentRegistration registration("cell fields", cellFieldContents);
//   }
//
// The table files live in src/KORVplane/setup/processing/ (target korv_setup_tables, an OBJECT
// library that the setup program links when it exists); the mesh contents (ids 0 to 5) are
// registered by src/setup/mesh/MeshContents.cpp. Two parts that both define the same row are
// refused at registration.
#pragma once

#include "ProcessFunction.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Identifiers.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace setup {

struct ComponentContentTables {
  std::map<model::DataID, std::int32_t> data;
  std::map<model::MapID, std::int32_t> maps;
  std::map<model::SetID, std::int32_t> sets;
  std::map<model::ParameterID, std::int32_t> parameters;
  std::map<model::KernelID, std::int32_t> kernels;  // kernel -> its execution-plan content
};

struct ContentCatalogue {
  std::map<std::int32_t, std::string> descriptions;
  std::map<std::int32_t, std::vector<std::int32_t>> parents;
  std::map<std::int32_t, std::vector<std::int32_t>> optionalParents;
  std::map<std::int32_t, model::EntityProps> temporaryProperties;
  ComponentContentTables components;
  std::map<std::int32_t, ProcessFunction> processFunctions;
  std::map<std::string, CommandCheck> commandChecks;
};

// Adds every row of part to whole; a row whose key whole holds already ends in KorvException
// naming the part, the table and the key.
void mergeCatalogue(ContentCatalogue& whole, const ContentCatalogue& part, const std::string& partName);

// The rows that break the catalogue's rules, one text each (empty when sound): every described
// content has a process function and vice versa, every parent and optional parent is
// described, every content that others depend on is a component content or has temporary
// properties, no content id serves two components.
std::vector<std::string> catalogueProblems(const ContentCatalogue& catalogue);

// The catalogue of every part registered so far (all of them once main runs).
const ContentCatalogue& registeredContents();

struct ContentRegistration {
  ContentRegistration(const char* partName, ContentCatalogue (*makePart)());
};

}  // namespace setup
