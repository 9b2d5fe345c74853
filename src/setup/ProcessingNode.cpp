/*
 * Keeps the bookkeeping that orders the content graph. setParents arms a countdown, each finished
 * parent lowers it through finish(), and the node is ready at zero. A second list tracks which
 * declared parents getParent has not yet handed out, and finish() reports what is left of it in
 * mode 1.
 */
#include "ProcessingNode.h"

#include "KorvException.h"

#include <algorithm>
#include <iostream>

namespace setup {

namespace {

void printRelatives(const char* heading, const std::map<std::int32_t, api::IContent*>& relatives, bool show) {
  std::cout << " ->   " << relatives.size() << heading << std::endl;
  if (!show) return;
  for (const auto& [id, relative] : relatives)
    std::cout << " ->     <" << id << "> - '" << relative->getName() << "'" << std::endl;
}

}  // namespace

ProcessingNode::ProcessingNode(std::int32_t id, std::string name) : name(std::move(name)), id(id) {}

void ProcessingNode::print(bool showParents, bool showChildren) const {
  std::cout << " -> content <" << id << "> - '" << name << "'" << std::endl;
  printRelatives(" parents:", parents, showParents);
  printRelatives(" children:", children, showChildren);
}

void ProcessingNode::setParents(const std::map<std::int32_t, api::IContent*>& newParents) {
  // Guards against being handed the member itself; the counters are rearmed either way. With
  // parents 0 and 4, pendingParents becomes 2 and unfetchedParents holds 0 and 4.
  if (&newParents != &parents) parents = newParents;
  pendingParents = static_cast<std::int32_t>(parents.size());
  unfetchedParents.clear();
  for (const auto& entry : parents) unfetchedParents.push_back(entry.first);
}

api::IContent* ProcessingNode::getParent(std::int32_t parentId) {
  const auto found = parents.find(parentId);
  KORV_ASSERT(found != parents.end(), "setup/ProcessingNode",
              "content <" + std::to_string(parentId) + "> is not a parent of content <" + name + ">.");
  // Fetching the same parent again finds nothing to erase and still returns it.
  unfetchedParents.erase(std::remove(unfetchedParents.begin(), unfetchedParents.end(), parentId),
                         unfetchedParents.end());
  return found->second;
}

void ProcessingNode::addChild(std::int32_t childId, api::IContent* child) {
  children[childId] = child;
  ++pendingChildren;
}

void ProcessingNode::finish(const std::int32_t& mode) {
  for (const auto& entry : children) entry.second->parentProcessed();
  for (const auto& entry : parents) entry.second->childProcessed();
  if (mode != 1 || unfetchedParents.empty()) return;
  std::cout << " -> WARNING: Content <" << name << "> has dependency relicts:" << std::endl;
  // The ids were copied from the keys of parents in setParents, so at() finds each of them.
  for (std::int32_t parentId : unfetchedParents)
    std::cout << " -> WARNING: <" << parents.at(parentId)->getName() << ">" << std::endl;
}

}  // namespace setup
