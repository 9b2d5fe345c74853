// setup::Setup: the engine of the setup program.
//
// Composes the model from the command file, turns the model's components into a graph of
// contents (ContentCatalogue.h says which contents exist, what each depends on and which
// component each stands for) and runs every content's process function in dependency order:
// level 0 validates the command file; level 1 validates, then creates the model-definition file
// and runs every function again to write each linked content, the kernel execution plans
// ("kernels/ID", "kernels/execution") and the command file's text (".config/model"). A failure
// in the writing pass fails the run and leaves no file of that name behind (PendingFile.h).
// The graph output (src/graph) takes the contents from getContents instead.
//
// The setup owns the model, the reader, the processor, every content it ever created and the
// open file. Verbosity (log level): above 0 a line pair per processed content, above 1 a line
// per model component, above 2 a line per created content, above 3 property updates, above 4
// component matches.
#pragma once

#include "Content.h"
#include "ContentCatalogue.h"
#include "PendingFile.h"
#include "Processor.h"

#include "IModel.h"
#include "dataio/ICommandFileReader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace api {

class ISetup {
public:
  virtual ~ISetup() = default;
  virtual void setThreads(const std::int32_t& count) = 0;
  virtual void process(const std::int32_t& level, const std::string& fileName) = 0;
  virtual IModel* getModel() const = 0;
  virtual std::map<std::int32_t, IContent*> getContents(bool check) = 0;
};

}  // namespace api

namespace setup {

class Setup : public api::ISetup {
public:
  // Composes the model from the command file at commandFile.
  Setup(std::string commandFile, std::int32_t logLevel, const ContentCatalogue& catalogue = registeredContents());
  ~Setup() override;

  // The smaller of count and the OpenMP maximum becomes the thread count of every later loop.
  void setThreads(const std::int32_t& count) override;
  // Level 0 validates, level 1 validates and writes fileName; any other level does nothing.
  void process(const std::int32_t& level, const std::string& fileName) override;
  api::IModel* getModel() const override { return model.get(); }
  // Generates the graph (with the consistency check when check is set) without processing it.
  std::map<std::int32_t, api::IContent*> getContents(bool check) override;

private:
  void validate();
  void write(const std::string& fileName);
  void generateContents(bool check);
  template <typename ID>
  void appendComponents(const std::vector<ID>& ids, api::IBase* (api::IModel::*entity)(ID) const,
                        const std::map<ID, std::int32_t>& contentTable, const model::PropsTable<ID>& props,
                        bool strict);
  api::IContent* appendContent(std::int32_t id);
  void copyComponentProperties(api::IContent* content);
  void linkOptionalParents();
  void checkConsistency() const;
  void runProcessingLoop();
  void writeModelText();

  std::int32_t logLevel;
  std::int32_t threads = 1;
  std::string commandFile;
  const ContentCatalogue& catalogue;
  std::unique_ptr<api::ICommandFileReader> reader;
  std::unique_ptr<Processor> processor;
  std::unique_ptr<api::IModel> model;
  std::unique_ptr<PendingFile> file;
  std::vector<std::unique_ptr<Content>> ownedContents;
  std::map<std::int32_t, api::IContent*> contents;  // still to be processed
};

// The model of a command file: model::Factory::createModel, except that a file whose name ends
// in ".json" is taken as a command file whatever dots its folders hold.
std::unique_ptr<api::IModel> composeModel(const std::string& commandFile);

}  // namespace setup
