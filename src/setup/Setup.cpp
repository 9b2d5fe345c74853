/*
 * Builds a graph of contents from the model's components and drains it once per pass. The member
 * map contents is both graph and work list: generateContents fills it and runProcessingLoop
 * empties it, so the writing pass has to generate it afresh after validation. The objects
 * themselves stay in ownedContents, which keeps the raw parent and child pointers valid. process
 * creates the reader and the processor before either pass uses them. The member file is null until
 * write sets it, and that decides whether the loop hands an open file to the process functions.
 */
#include "Setup.h"

#include "Factory.h"
#include "UntakenKeys.h"
#include "KorvException.h"

#include "catalogue/Catalogue.h"
#include "model/Factory.h"
#include "model/ModelDefinitionFile.h"
#include "dataio/JSONReader.h"
#include "h5io/Exceptions.h"

#include <omp.h>

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>

namespace setup {

namespace {

void say(const std::string& text) { std::cout << " -> " << text << std::endl; }

// The size test comes first because the unsigned subtraction would wrap for a text shorter than
// the ending. For "run.v2.json" and ".json" the comparison starts at 11 - 5 = 6 and matches.
bool endsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// While it lives, what is written to the error stream also goes into text(), without its
// " -> " line prefixes.
class ErrorStreamRecorder : public std::streambuf {
public:
  // rdbuf(this) installs the recorder and returns the buffer it replaces, which is kept for
  // forwarding and for the restore.
  ErrorStreamRecorder() : through_(std::cerr.rdbuf(this)) {}
  // Runs during unwinding too, so std::cerr gets its own buffer back when a pass ends with an
  // exception.
  ~ErrorStreamRecorder() override { std::cerr.rdbuf(through_); }
  // A copy would restore the stream a second time, possibly while the original still records.
  ErrorStreamRecorder(const ErrorStreamRecorder&) = delete;
  ErrorStreamRecorder& operator=(const ErrorStreamRecorder&) = delete;

  // Blank lines are dropped and the rest joined without a trailing newline: " -> a\n\n -> b\n"
  // gives "a\nb". A last line without a newline is taken as well.
  std::string text() const {
    std::string lines;
    std::size_t start = 0;
    while (start < recorded_.size()) {
      std::size_t end = recorded_.find('\n', start);
      if (end == std::string::npos) end = recorded_.size();
      std::string line = recorded_.substr(start, end - start);
      if (line.rfind(" -> ", 0) == 0) line.erase(0, 4);
      if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
      start = end + 1;
    }
    return lines;
  }

protected:
  // No put area is ever set, so single characters arrive here one by one and longer runs go
  // through xsputn; both have to record and forward. An end-of-file argument carries no character
  // and only reports success.
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    recorded_.push_back(static_cast<char>(c));
    return through_->sputc(static_cast<char>(c));
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    recorded_.append(text, static_cast<std::size_t>(count));
    return through_->sputn(text, count);
  }
  // Passes a flush on, as from std::endl, since nothing is held back here.
  int sync() override { return through_->pubsync(); }

private:
  // Not owned; it has to outlive the recorder.
  std::streambuf* through_;
  std::string recorded_;
};

// Content id -> model component, for one kind of component.
template <typename ID>
struct ComponentKind {
  const char* word;
  const std::map<ID, std::int32_t>& contents;
  const model::PropsTable<ID>& props;
  // A member pointer, so that one generic routine can fetch components of every ID type from the
  // model.
  api::IBase* (api::IModel::*provide)(ID);
};

}  // namespace

// The ending is compared case-sensitively. Only a model composed here from a command file is
// assembled in this function, before it is handed out.
std::unique_ptr<api::IModel> composeModel(const std::string& commandFile) {
  if (!endsWith(commandFile, ".json")) return model::Factory::createModel(commandFile);
  say("composing the model from the input file");
  std::unique_ptr<api::IModel> composed = model::Factory::createModelFromCommandFile(commandFile);
  composed->assemble();
  return composed;
}

// The catalogue is held by reference and has to outlive the setup. A model that cannot be composed
// makes the construction itself throw.
Setup::Setup(std::string commandFile, std::int32_t logLevel, const ContentCatalogue& catalogue)
    : logLevel(logLevel), commandFile(std::move(commandFile)), catalogue(catalogue) {
  // this-> is needed: the parameter of the same name has already been moved from.
  model = composeModel(this->commandFile);
}

Setup::~Setup() = default;

// With a count of 64 and a maximum of 16 the result is 16. The last call also sets the maximum
// that a later call reads, so 4 followed by 8 stays at 4.
void Setup::setThreads(const std::int32_t& count) {
  threads = std::min(count, omp_get_max_threads());
  say("running on " + std::to_string(threads) + " threads");
  omp_set_num_threads(threads);
}

// Validation precedes the writing pass and throws on faults, so no output file is created for a
// rejected input.
void Setup::process(const std::int32_t& level, const std::string& fileName) {
  reader = std::make_unique<dataio::JSONReader>(commandFile);
  processor = std::make_unique<Processor>(reader.get(), model->getKernelIds(), catalogue.processFunctions);
  if (level == 0) {
    validate();
  } else if (level == 1) {
    validate();
    write(fileName);
  }
  // Only write sets the file, so level 0 and unknown levels end here.
  if (!file) return;
  writeModelText();
  // Committing comes after the last write, so an exception from writeModelText leaves the file
  // uncommitted.
  file->commit();
  file.reset();
}

// The returned map is a copy, but its pointers refer to contents owned by this setup and are valid
// only while it lives.
std::map<std::int32_t, api::IContent*> Setup::getContents(bool check) {
  say("generating the content from the model components ...");
  generateContents(check);
  return contents;
}

void Setup::validate() {
  say("generating the content from the model components ...");
  generateContents(true);
  say("go through the tree!");
  processor->setMode(0);
  // The process functions report each fault on the error stream as they meet it; the failure
  // repeats them, so that they stand in the last lines of a long set-up.
  ErrorStreamRecorder faults;
  bool checked = checkUntakenKeys(*reader);
  // The check stands left of &&, so each one runs even after an earlier one has failed, and a
  // single run reports the faults of them all.
  for (const auto& [name, check] : catalogue.commandChecks) checked = check(*reader) && checked;
  runProcessingLoop();
  // The text is read while the recorder still lives; without recorded text the message ends with a
  // full stop instead of a list.
  if (!processor->isValid() || !checked) {
    korv::fail("the input file <" + reader->getFileName() + "> contains errors" +
               (faults.text().empty() ? std::string(".") : ":\n" + faults.text()));
  }
  say("succesfully validated the input file <" + reader->getFileName() + ">");
}

// The file is created before the loop, which takes its handle from the member. Committing is left
// to process.
void Setup::write(const std::string& fileName) {
  say("creating the hdf5 file <" + fileName + ">...");
  file = std::make_unique<PendingFile>(fileName);
  say("generating the content from the model components ...");
  generateContents(true);
  say("go through the tree!");
  processor->setMode(1);
  ErrorStreamRecorder faults;
  runProcessingLoop();
  // A content refused in the writing pass leaves the file incomplete: the run fails.
  if (!processor->isValid())
    korv::fail("the input file <" + reader->getFileName() + "> could not be processed; the model definition <" +
               fileName + "> was not written." + (faults.text().empty() ? std::string() : "\n" + faults.text()));
  say("writing the kernel execution information...");
  // Reached only when the loop has left the processor valid.
  processor->writeKernelExecution(file->file());
}

// Needs an open file. HDF5 errors are turned into the failure type that the rest of the setup
// raises.
void Setup::writeModelText() {
  try {
    model::writeModelDefinition(file->file(), reader->dump());
  } catch (const h5io::Exception& e) {
    korv::fail(std::string("Writing the model definition to file failed: ") + e.what());
  }
}

void Setup::generateContents(bool check) {
  const ComponentContentTables& tables = catalogue.components;
  appendComponents(model->getDataIds(), &api::IModel::getDataEntity, tables.data, model::DataProps(), true);
  appendComponents(model->getMapIds(), &api::IModel::getMapEntity, tables.maps, model::MapProps(), true);
  appendComponents(model->getSetIds(), &api::IModel::getSetEntity, tables.sets, model::SetProps(), true);
  appendComponents(model->getPars(), &api::IModel::getParameterEntity, tables.parameters, model::ParameterProps(), true);
  // Not strict: a kernel without a content is passed over silently.
  appendComponents(model->getKernelIds(), &api::IModel::getKernelEntity, tables.kernels, model::KernelProps(), false);
  // Has to follow all the appending, because it links only contents that already exist; the check
  // then sees the finished graph.
  linkOptionalParents();
  if (check) checkConsistency();
}

// Looks up each component's content id and lets appendContent find or create the content along
// with its parents. Two components may share a content; its setModelComponent is then called for
// both, in the order of ids. With strict set, a component without a table entry has to be a
// derived one.
template <typename ID>
void Setup::appendComponents(const std::vector<ID>& ids, api::IBase* (api::IModel::*entity)(ID) const,
                             const std::map<ID, std::int32_t>& contentTable, const model::PropsTable<ID>& props,
                             bool strict) {
  for (ID id : ids) {
    api::IBase* component = (model.get()->*entity)(id);
    const std::string path = component->getPath();
    if (logLevel > 1) say("appending model component <" + path + "> ...");
    const auto content = contentTable.find(id);
    if (content != contentTable.end()) {
      api::IContent* appended = appendContent(content->second);
      const auto record = props.find(id);
      KORV_ASSERT(record != props.end(), "setup/Setup", "no catalogue record for model component <" + path + ">");
      if (logLevel > 3)
        say("updating content <" + std::to_string(content->second) + "> with properties from model component <" +
            path + ">");
      appended->setModelComponent(component, record->second);
    } else if (strict) {
      KORV_ASSERT(component->isDerived(), "setup/Setup", "content for model component <" + path + "> not defined");
      say("model component <" + path + "> is internal -> no content defined!");
    }
  }
}

// Creates a content once and its parents first, by recursion. The id enters the map only at the
// end, so the catalogue's parent table must be free of cycles, or the recursion would not stop.
api::IContent* Setup::appendContent(std::int32_t id) {
  const auto existing = contents.find(id);
  if (existing != contents.end()) return existing->second;

  std::unique_ptr<Content> created = Factory::createContent(catalogue, id);
  Content* content = created.get();
  // Ownership is stored before the recursion adds further entries; growth of the vector moves the
  // owning pointers, not the contents, so the raw pointer stays good.
  ownedContents.push_back(std::move(created));
  const auto parentIds = catalogue.parents.find(id);
  if (parentIds != catalogue.parents.end()) {
    std::map<std::int32_t, api::IContent*> parents;
    for (std::int32_t parentId : parentIds->second) {
      api::IContent* parent = appendContent(parentId);
      parents[parentId] = parent;
      // The link is kept in both directions, here to the child and below through setParents.
      parent->addChild(id, content);
    }
    content->setParents(parents);
  }
  // A content reached only as a parent may have no component in the model's own lists, so one
  // still without a type gets its properties here.
  if (content->getType() == KR_NODATA) copyComponentProperties(content);
  else if (logLevel > 4) say("properties are set from model component");
  contents[id] = content;
  if (logLevel > 2) say("successfully appended content with ID <" + std::to_string(id) + ">");
  return content;
}

// Searches the component tables backwards, from content id to component. The first match wins:
// kernels, sets, data, maps, then parameters, and within a kind the lowest component id. Finding
// none is a failure.
void Setup::copyComponentProperties(api::IContent* content) {
  const std::int32_t id = content->getID();
  const ComponentContentTables& tables = catalogue.components;
  bool found = false;
  const auto tryKind = [&](const auto& kind) {
    // Turns the remaining calls into no-ops once a kind has matched.
    if (found) return;
    for (const auto& [componentId, contentId] : kind.contents) {
      if (contentId != id) continue;
      if (logLevel > 4)
        say("found (temp) model component <" + std::to_string(static_cast<std::int32_t>(componentId)) +
            "> for content <" + std::to_string(id) + ">");
      api::IBase* component = (model.get()->*kind.provide)(componentId);
      const auto record = kind.props.find(componentId);
      KORV_ASSERT(record != kind.props.end(), "setup/Setup",
                  "no catalogue record for model component <" + component->getPath() + ">");
      content->setModelComponent(component, record->second);
      if (logLevel > 3) say(std::string("copied ") + kind.word + " properties");
      found = true;
      return;
    }
  };
  tryKind(ComponentKind<model::KernelID>{"kernel", tables.kernels, model::KernelProps(), &api::IModel::provideKernel});
  tryKind(ComponentKind<model::SetID>{"set", tables.sets, model::SetProps(), &api::IModel::provideSet});
  tryKind(ComponentKind<model::DataID>{"data", tables.data, model::DataProps(), &api::IModel::provideData});
  tryKind(ComponentKind<model::MapID>{"map", tables.maps, model::MapProps(), &api::IModel::provideMap});
  tryKind(ComponentKind<model::ParameterID>{"parameter", tables.parameters, model::ParameterProps(),
                                            &api::IModel::provideParameter});
  if (!found) {
    korv::fail("no model component found to add properties to content <" + std::to_string(id) + ">");
  }
}

// Adds optional parents only where both ends were generated, and creates nothing. With optional
// parents 5 and 9 and only 9 in the graph, just 9 is linked.
void Setup::linkOptionalParents() {
  for (const auto& [id, optionalIds] : catalogue.optionalParents) {
    const auto content = contents.find(id);
    if (content == contents.end()) continue;
    // Starts from the parents already set, so that the map handed back holds the required ones
    // too.
    std::map<std::int32_t, api::IContent*> parents = content->second->getParents();
    for (std::int32_t optionalId : optionalIds) {
      const auto optional = contents.find(optionalId);
      if (optional == contents.end()) continue;
      parents[optionalId] = optional->second;
      optional->second->addChild(id, content->second);
    }
    content->second->setParents(parents);
  }
}

void Setup::checkConsistency() const {
  say("check consistency of generated content...");
  for (const auto& [id, content] : contents) {
    std::string problem;
    // The name is tested first because the other messages use it. Meshes are exempt from the size
    // test.
    if (content->getName().empty()) problem = "content <" + std::to_string(id) + "> has no name";
    else if (content->getType() == KR_NODATA) problem = "content <" + content->getName() + "> has no data type";
    else if (content->getType() != KR_MESH && content->getSize() == 0)
      problem = "content <" + content->getName() + "> has no size defined";
    if (problem.empty()) continue;
    // A closer look on the standard output; the report ends the program.
    content->print(true, true);
    if (content->getModelComponent())
      say("linked model component: <" + content->getModelComponent()->getPath() + ">");
    else
      say("no model component linked to this content!");
    say("That's all we know!");
    korv::fail(problem +
               "\nThis can happen if the dependencies of the contents do not match the dependency structure of "
               "the linked model components!");
  }
}

// Sweeps the remaining contents in ascending id order until none is left, processing those that
// are ready.
void Setup::runProcessingLoop() {
  // Each pass is judged by itself, so a verdict from an earlier one does not carry over.
  processor->resetValidity();
  const h5io::File* open = file ? &file->file() : nullptr;
  while (!contents.empty()) {
    std::vector<std::int32_t> processed;
    for (const auto& [id, content] : contents) {
      if (!content->isReady()) continue;
      if (logLevel > 0) say("processing content <" + std::to_string(id) + "> with name '" + content->getName() + "' ...");
      processor->process(content, open);
      if (logLevel > 0) say("successfully processed!");
      // Dependency relicts (parents declared but never read) are a developer's diagnostic, listed
      // from log level 1 on; a user's set-up shows none.
      content->finish(logLevel > 0 ? processor->getMode() : 0);
      processed.push_back(id);
    }
    // A sweep without progress would repeat forever. If 3 and 7 wait for each other, the failure
    // names " <3> <7>".
    if (processed.empty()) {
      std::string pending;
      for (const auto& entry : contents) pending += " <" + std::to_string(entry.first) + ">";
      korv::fail("the contents" + pending + " wait for parents that never finish");
    }
    // Erased after the sweep, since erasing inside it would invalidate the iterator of the running
    // loop.
    for (std::int32_t id : processed) contents.erase(id);
  }
}

}  // namespace setup
