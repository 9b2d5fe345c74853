/*
 * Turns a definition text into an assembled model. The text is split at dots and its pieces choose
 * the source: the full model, a JSON file, an HDF5 archive, or a single aggregate or kernel. The
 * file-based routes share createModelFromCommandFile, which lets the selection rules pick the
 * aggregates.
 */
#include "Factory.h"

#include <iostream>

#include "AggregateSelection.h"
#include "DefinitionText.h"
#include "KorvException.h"
#include "dataio/JSONReader.h"
#include "h5io/File.h"
#include "h5io/ModelDefinition.h"

namespace model::Factory {

namespace {

constexpr const char* digits = "0123456789";

void status(const std::string& text) { std::cout << " -> " << text << std::endl; }

}  // namespace

std::unique_ptr<api::IModel> createModel(const std::string& definition) {
  const std::vector<std::string> pieces = splitAtDelimiters(definition, ".");
  std::unique_ptr<Model> model;
  // Also taken for a text made up only of dots, since empty pieces are dropped.
  if (pieces.empty()) {
    status("composing the full model");
    model = std::make_unique<Model>(fullModelAggregates(), true);
  } else if (pieces.size() == 2 && pieces[1] == "json") {
    status("composing the model from the input file");
    model = createModelFromCommandFile(definition);
  } else if (pieces.size() == 2 && pieces[1] == "h5") {
    status("composing the model from archive");
    const h5io::File archive = h5io::openFile(definition, h5io::ReadOnly);
    model = createModelFromCommandFile(h5io::readModelDefinition(archive));
  } else if (pieces.size() == 2 && pieces[0] == "a" && isDigitsOnly(pieces[1], digits)) {
    // "a.30" selects aggregate 30. The digit check keeps signs and letters away from std::stoi,
    // which still throws std::out_of_range for a number too large for int.
    const auto n = static_cast<AggregateID>(std::stoi(pieces[1]));
    status("composing the model for aggregate <" + idText(n) + ">");
    model = std::make_unique<Model>(std::vector<AggregateID>{n}, false);
  } else if (pieces.size() == 2 && pieces[0] == "k" && isDigitsOnly(pieces[1], digits)) {
    const auto n = static_cast<KernelID>(std::stoi(pieces[1]));
    status("composing the model for kernel <" + idText(n) + ">");
    model = std::make_unique<Model>(std::vector<KernelID>{n}, false);
  } else {
    // model is still null on this branch, so the call must not return.
    korv::fail("no model definition found");
  }
  // Shared by all branches: the constructors alone do not give the caller a finished model.
  model->assemble();
  return model;
}

std::unique_ptr<Model> createModelFromCommandFile(const std::string& commandFile) {
  std::vector<AggregateID> aggregates;
  {
    // The inner block destroys the reader before the model is built; only the list of ids survives
    // it.
    dataio::JSONReader reader(commandFile);
    aggregates = selectAggregates(reader);
  }
  return std::make_unique<Model>(aggregates, true);
}

std::vector<AggregateID> fullModelAggregates() {
  std::vector<AggregateID> aggregates;
  // The upper bound is inclusive, giving 38 aggregates in ascending order. An aggregate with a
  // higher id joins the full model only if this bound is raised.
  for (int id = 0; id <= 37; ++id) aggregates.push_back(static_cast<AggregateID>(id));
  return aggregates;
}

}  // namespace model::Factory
