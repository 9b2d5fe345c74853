// InputTagMultiple<InputTagList<T>, std::vector<T>>: a repeatable list tag (T int or double)
// that keeps one list per occurrence. The definition (made by the block's defineTags) is bound
// to a member of the block holding one list per occurrence, in the order the occurrences were
// created; every actual tag stores its list at its own index and, when the block deletes it,
// the definition removes that list and renumbers the later occurrences.
//
//   addLogicalTag(std::make_unique<InputTagMultiple<InputTagList<double>, std::vector<double>>>(
//       "hydrograph", "...", "", "", this, false, &hydrographs_,
//       std::make_unique<WhiteSpaceListParser<double>>(0), "", std::vector<std::string>{},
//       "m3/s"));
#pragma once

#include "KORVparse/tags/InputTagList.h"
#include "KorvException.h"

namespace KORVparse {

template <typename ListTag, typename Value> class InputTagMultiple : public ListTag {
public:
  InputTagMultiple(std::string name, std::string description, std::string defaultValue,
                   std::string initialValue, InputBlock* parent, bool mandatory,
                   std::vector<Value>* valueStorage, std::unique_ptr<ListParser> listParser,
                   std::string restrictionText, std::vector<std::string> validEntries,
                   std::string unit)
      : ListTag(std::move(name), std::move(description), std::move(defaultValue),
                std::move(initialValue), parent, mandatory, true, nullptr,
                std::move(restrictionText), std::move(validEntries), std::move(unit),
                std::move(listParser)),
        valueStorage_(valueStorage) {}

  // A new occurrence: an empty list is appended to the storage for it.
  std::unique_ptr<InputTag> createActual(InputBlock* actualParent) override {
    KORV_ASSERT(this->getLogicalMaster() == nullptr, "KORVparse/tags/InputTagMultiple",
                "this->logicalMaster_ == nullptr");
    KORV_ASSERT(valueStorage_->size() == myActualSlaves_.size(), "KORVparse/tags/InputTagMultiple",
                "valueStorage_.size() == myActualSlaves_.size()");
    valueStorage_->emplace_back();
    auto* slave =
        new InputTagMultiple(*this, actualParent, static_cast<unsigned>(valueStorage_->size() - 1));
    myActualSlaves_.push_back(slave);
    return std::unique_ptr<InputTag>(slave);
  }

  void applyValue() override {
    KORV_ASSERT(valueStorage_->size() > myIndex_, "KORVparse/tags/InputTagMultiple",
                "valueStorage_.size() > myIndex_");
    (*valueStorage_)[myIndex_] = this->getValue();
  }

  // On an occurrence (before the block deletes it): its list leaves the storage.
  void resetValue() override {
    if (this->getLogicalMaster() == nullptr) return;
    KORV_ASSERT(myLogicalMaster_ != nullptr, "KORVparse/tags/InputTagMultiple",
                "myLogicalMaster_ != nullptr");
    myLogicalMaster_->removeSlave(this);
  }

  // On the definition: removes the list of an occurrence and renumbers the later ones.
  void removeSlave(InputTagMultiple* deletedone) {
    KORV_ASSERT(this->getLogicalMaster() == nullptr, "KORVparse/tags/InputTagMultiple",
                "this->logicalMaster_ == nullptr");
    KORV_ASSERT(this->valueStorage_->size() > deletedone->myIndex_,
                "KORVparse/tags/InputTagMultiple",
                "this->valueStorage_.size() > deletedone->myIndex_");
    valueStorage_->erase(valueStorage_->begin() + deletedone->myIndex_);
    KORV_ASSERT(this->myActualSlaves_[deletedone->myIndex_] == deletedone,
                "KORVparse/tags/InputTagMultiple",
                "this->myActualSlaves_[deletedone->myIndex_] == deletedone");
    myActualSlaves_.erase(myActualSlaves_.begin() + deletedone->myIndex_);
    for (std::size_t k = 0; k < myActualSlaves_.size(); ++k)
      myActualSlaves_[k]->myIndex_ = static_cast<unsigned>(k);
  }

  // The index of this occurrence's list in the storage.
  unsigned getMyIndex() const { return myIndex_; }

private:
  InputTagMultiple(InputTagMultiple& definition, InputBlock* actualParent, unsigned index)
      : ListTag(definition, actualParent),
        valueStorage_(definition.valueStorage_),
        myIndex_(index),
        myLogicalMaster_(&definition) {}

  std::vector<Value>* valueStorage_;
  unsigned myIndex_ = 0;
  InputTagMultiple* myLogicalMaster_ = nullptr;
  std::vector<InputTagMultiple*> myActualSlaves_;  // on the definition; owned by their blocks
};

}  // namespace KORVparse
