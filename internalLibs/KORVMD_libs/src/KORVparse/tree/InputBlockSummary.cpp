// InputBlock::validateSummary: one walk over the tree, written by one of two writers.
#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/MessageReporter.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace KORVparse {

namespace {

std::string plural(std::size_t count) { return count == 1 ? "" : "s"; }

// "Block NAME", with " (on line L in file 'F')" for a block read from a file.
std::string headerOf(const InputBlock& block) {
  std::string header = "Block " + block.getName();
  if (!block.getSourceFile().empty())
    header += " (on line " + std::to_string(block.getSourceLine()) + " in file '" +
              block.getSourceFile() + "')";
  return header;
}

// Receives what the walk finds, block by block, in the order of the summary.
class SummaryWriter {
public:
  virtual ~SummaryWriter() = default;
  virtual void counts(int warnings, int errors) = 0;
  virtual void blockErrors(const std::string& header, const std::vector<std::string>& errors) = 0;
  virtual void tagErrors(const std::string& header, const InputTag& tag) = 0;
  virtual void blockWarnings(const std::string& header,
                             const std::vector<std::string>& warnings) = 0;
  virtual void tagWarnings(const std::string& header, const InputTag& tag) = 0;
  virtual void blockDone(const InputBlock& block, const std::string& header) {}
  // After the walk.
  virtual void finish() {}
};

// The console form: the counts into the stream, each block's details as one message of the
// message reporter once the walk is done: first the warnings, then the errors (shown, the run
// goes on to the next block), so that the errors stand last. Blocks of one name with the same
// warnings (every cross section of a geometry file without fixpoints) are shown once, with the
// lines of all of them.
class ConsoleSummaryWriter : public SummaryWriter {
public:
  explicit ConsoleSummaryWriter(std::ostream& out) : out_(out) {}

  void counts(int warnings, int errors) override {
    out_ << "Input file has " << warnings << " warning" << plural(warnings) << " and " << errors
         << " error" << plural(errors);
  }
  void blockErrors(const std::string& header, const std::vector<std::string>& errors) override {
    errorSection("Block-Error" + plural(errors.size()) + " in " + header + ":", errors);
  }
  void tagErrors(const std::string& header, const InputTag& tag) override {
    errorSection("Tag-Error" + plural(tag.getErrors().size()) + " in " + tag.getName() +
                     " from " + header + ":",
                 tag.getErrors());
  }
  void blockWarnings(const std::string& header, const std::vector<std::string>& warnings) override {
    section("Block-Warning" + plural(warnings.size()) + " in " + header + ":", warnings);
  }
  void tagWarnings(const std::string& header, const InputTag& tag) override {
    section("Tag-Warning" + plural(tag.getWarnings().size()) + " in " + tag.getName() + " from " +
                header + ":",
            tag.getWarnings());
  }
  void blockDone(const InputBlock& block, const std::string& header) override {
    if (hasErrors_) {
      errors_.push_back(body_);
    } else if (!body_.empty()) {
      // The same warnings of another block of the same name differ only in the header.
      const std::string plain = "Block " + block.getName();
      std::string key = body_;
      for (std::size_t at = 0; (at = key.find(header, at)) != std::string::npos; at += plain.size())
        key.replace(at, header.size(), plain);
      auto group = std::find_if(warnings_.begin(), warnings_.end(),
                                [&key](const WarningGroup& g) { return g.key == key; });
      if (group == warnings_.end()) {
        warnings_.push_back({key, body_, header, plain, block.getSourceFile(), {}});
        group = std::prev(warnings_.end());
      }
      group->lines.push_back(block.getSourceLine());
    }
    body_.clear();
    hasErrors_ = false;
  }
  void finish() override {
    Korvella::MessageReporter& reporter = Korvella::getMessageReporter();
    for (const WarningGroup& group : warnings_) reporter.report(2, group.text());
    for (const std::string& error : errors_) reporter.showError(error, false);
  }

private:
  struct WarningGroup {
    std::string key;    // the body with the block's plain name in place of its header
    std::string first;  // the body of the first block
    std::string header, plain, file;
    std::vector<int> lines;

    std::string text() const {
      if (lines.size() == 1) return first;
      std::vector<int> sorted = lines;  // the walk meets later siblings first
      std::sort(sorted.begin(), sorted.end());
      std::string where = plain + " (" + std::to_string(lines.size()) + " blocks";
      if (!file.empty()) {
        where += ", on lines ";
        for (std::size_t i = 0; i < sorted.size() && i < 10; ++i)
          where += (i == 0 ? "" : ", ") + std::to_string(sorted[i]);
        if (sorted.size() > 10) where += ", ...";
        where += " in file '" + file + "'";
      }
      where += ")";
      std::string body = key;
      for (std::size_t at = 0; (at = body.find(plain, at)) != std::string::npos; at += where.size())
        body.replace(at, plain.size(), where);
      return body;
    }
  };

  void errorSection(const std::string& heading, const std::vector<std::string>& messages) {
    hasErrors_ = true;
    section(heading, messages);
  }
  void section(const std::string& heading, const std::vector<std::string>& messages) {
    if (!body_.empty()) body_ += '\n';
    body_ += heading;
    for (const std::string& message : messages) body_ += "\n* " + message;
  }

  std::ostream& out_;
  std::string body_;
  bool hasErrors_ = false;
  std::vector<WarningGroup> warnings_;
  std::vector<std::string> errors_;
};

// The desktop form: everything into the stream, which the editor shows in its validation pane.
class DesktopSummaryWriter : public SummaryWriter {
public:
  explicit DesktopSummaryWriter(std::ostream& out) : out_(out) {}

  void counts(int warnings, int errors) override {
    out_ << "Input file has " << warnings << " warning" << plural(warnings) << " and " << errors
         << (errors == 1 ? " error:\n" : " errors:\n");
  }
  void blockErrors(const std::string& header, const std::vector<std::string>& errors) override {
    out_ << "*ERROR: " << header << " has " << errors.size()
         << (errors.size() == 1 ? " error:\n" : " errors:\n");
    lines(errors);
  }
  void tagErrors(const std::string& header, const InputTag& tag) override {
    out_ << "*ERROR: "
         << " Tag " << tag.getName() << " in " << header << " has " << tag.getErrors().size()
         << " errors:\n";
    lines(tag.getErrors());
  }
  void blockWarnings(const std::string& header, const std::vector<std::string>& warnings) override {
    out_ << "*WARNING: " << header << " has " << warnings.size()
         << (warnings.size() == 1 ? " warning:\n" : " warnings:\n");
    lines(warnings);
  }
  void tagWarnings(const std::string& header, const InputTag& tag) override {
    out_ << "*WARNING: "
         << " Tag " << tag.getName() << " from " << header << " has " << tag.getWarnings().size()
         << " warnings:\n";
    lines(tag.getWarnings());
  }

private:
  void lines(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) out_ << message << '\n';
  }

  std::ostream& out_;
};

// Enters every block whose subtree holds errors or warnings, the root first and, among
// siblings, the last one with its subtree before the one in front of it. It reads what the one
// validation found: validating again would lose the warnings of a first validation that
// completes a block (its defaults are set then).
void walk(InputBlock& root, SummaryWriter& writer) {
  std::vector<InputBlock*> stack{&root};
  while (!stack.empty()) {
    InputBlock* block = stack.back();
    stack.pop_back();
    if (block->getNumErrors() == 0 && block->getNumWarnings() == 0) continue;
    const std::string header = headerOf(*block);
    if (!block->getErrors().empty()) writer.blockErrors(header, block->getErrors());
    for (std::size_t i = 0; i < block->getNumTags(); ++i)
      if (!block->getTag(i)->getErrors().empty()) writer.tagErrors(header, *block->getTag(i));
    if (!block->getWarnings().empty()) writer.blockWarnings(header, block->getWarnings());
    for (std::size_t i = 0; i < block->getNumTags(); ++i)
      if (!block->getTag(i)->getWarnings().empty()) writer.tagWarnings(header, *block->getTag(i));
    writer.blockDone(*block, header);
    for (std::size_t i = 0; i < block->getNumBlocks(); ++i) stack.push_back(block->getBlock(i));
  }
}

}  // namespace

bool InputBlock::validateSummary(std::ostream& out, SummaryForm form) {
  const int errors = validate();
  const int warnings = getNumWarnings();
  if (errors == 0 && warnings == 0) {
    out << "Input file has been successfully parsed and passed preliminary validation";
    return true;
  }
  ConsoleSummaryWriter console(out);
  DesktopSummaryWriter desktop(out);
  SummaryWriter& writer =
      form == SummaryForm::Console ? static_cast<SummaryWriter&>(console) : desktop;
  writer.counts(warnings, errors);
  walk(*this, writer);
  writer.finish();
  return errors == 0;
}

}  // namespace KORVparse
