/*
 * Defines one soil of the MATERIAL block and keeps direct pointers to its sub-blocks. The
 * retention model is tracked by the link registered in both constructors, while ZONE children are
 * tracked by hand in addBlock and deleteBlock, because their definition allows several and the
 * soil wants the first. validate then reports a missing retention model and surplus zones, and
 * warns of an unlikely conductivity.
 */
#include "KORVparse/subsurface/IRsoilSub.h"

#include "KORVparse/subsurface/IRmaterialSub.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"

namespace KORVparse {

namespace {
const std::string conductivity = "0.0001";
}  // namespace

IRsoilSub::IRsoilSub(InputBlock* logicalParent)
    : LinkedBlock("SOIL_DEF", logicalParent, true, true) {
  defineTags();
  addLogicalBlock(std::make_unique<IRzoneSub>(this));
  addLogicalBlock(std::make_unique<IRretentionmodel>(this));
  addKeyTagName("zone");
  resetMembers();
  links_.single("RETENTION_MODEL", retentionmodel_ptr_, "retentionmodel_ptr_");
}

IRsoilSub::IRsoilSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  defineTags();
  addKeyTagName("zone");
  resetMembers();
  parent_ = actualParentAs<IRmaterialSub>(*this);
  links_.single("RETENTION_MODEL", retentionmodel_ptr_, "retentionmodel_ptr_");
}

// Clears the sub-block pointers as well as the values, so it belongs in construction, before
// children are added; a later call would lose track of them.
void IRsoilSub::resetMembers() {
  kf = KORVtools::toDouble(conductivity);
  zone_ = Korvella::defaults::subsurface::soilZone;
  zoneSub_ptr_ = nullptr;
  retentionmodel_ptr_ = nullptr;
}

std::string IRsoilSub::getShortDescription() const {
  return "This block defines the structure of the soil zone and its material properties.";
}

std::string IRsoilSub::getLongDescription() const {
  return "The 3D lattice can consists of one or several soil zones. Typically, each soil zone can "
         "have its own material properites and conductivity. 2D surface meshes (*.2dm) can be "
         "used to define the 3D zone region, lying in between these meshes. ";
}

std::string IRsoilSub::getExample() const {
  return "MATERIAL\n"
         "{\n"
         "   SOIL_DEF\n"
         "   {\n"
         "      zone = zone1 \n"
         "      kf = 0.00001 \n"
         "      RETENTION_MODEL\n"
         "      {\n"
         "         [...]\n"
         "      }\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRsoilSub::validate() {
  int errors = InputBlock::validate();
  // The checks below need a kf that its tag has accepted, so tag errors end the validation here.
  if (errors != 0) return errors;
  // From here on errors are counted without returning, so a soil with no retention model and two
  // zones reports both and returns 2.
  if (retentionmodel_ptr_ == nullptr) {
    addError("In SOIL_DEF block , a RETENTION_MODEL block must be specified");
    ++errors;
  }
  // The conductivity of soils from clay to gravel; beyond it most likely another unit.
  if (!(kf >= 1e-9 && kf <= 1e-1))
    addWarning("kf = " + KORVtools::toString(kf) +
               " m/s lies outside the conductivities of soils, from about 1e-9 m/s (clay) to 1e-1 m/s (gravel): "
               "the soil lets its water through " + (kf < 1e-9 ? "hardly at all" : "as if it were open water") +
               ". kf is given in m/s; is it written in another unit (cm/s, m/d)?");
  const std::size_t zones = getNumBlocksNamed("ZONE");
  if (zones > 1) {
    addError("A SOIL_DEF block can hold one ZONE block only, but it holds " +
             std::to_string(zones) + ". Please correct the input.");
    ++errors;
  }
  return errors;
}

void IRsoilSub::addBlock(std::unique_ptr<InputBlock> child) {
  if (child->getName() != "ZONE") return LinkedBlock::addBlock(std::move(child));
  // Only the first ZONE is taken: after adding A and then B the pointer still names A, and
  // validate refuses the pair by its count.
  if (zoneSub_ptr_ == nullptr) {
    zoneSub_ptr_ = dynamic_cast<IRzoneSub*>(child.get());
    KORV_ASSERT(zoneSub_ptr_ != nullptr, "KORVparse/subsurface/IRsoilSub",
                "zoneSub_ptr_ != nullptr");
  }
  // The pointer is taken from child before this move, which leaves child empty. Ownership goes to
  // the base class.
  InputBlock::addBlock(std::move(child));
}

void IRsoilSub::deleteBlock(InputBlock* child) {
  if (child->getName() != "ZONE") return LinkedBlock::deleteBlock(child);
  if (zoneSub_ptr_ == child) {
    zoneSub_ptr_ = nullptr;
    // The block to be deleted is still in the list during this search, hence the comparison with
    // child. With zones A and B, deleting A skips index 0 and takes B at index 1; without a second
    // zone the pointer stays null.
    for (std::size_t i = 0; i < getNumBlocksNamed("ZONE") && zoneSub_ptr_ == nullptr; ++i)
      if (getBlockNamed("ZONE", i) != child)
        zoneSub_ptr_ = dynamic_cast<IRzoneSub*>(getBlockNamed("ZONE", i));
  }
  // Comes last, because the search above still compares with child and must leave no pointer to a
  // removed block.
  InputBlock::deleteBlock(child);
}

std::unique_ptr<InputBlock> IRsoilSub::createActual(InputBlock* actualParent) {
  return makeActual<IRsoilSub>(actualParent);
}

void IRsoilSub::defineTags() {
  addLogicalTag(realTag("kf", "The hydraulic conductivity of the soil [m/s].", "", conductivity,
                        this, &kf, "[m/s]", makeRealRange(true, true, 0.0, false, false, 0.0),
                        Presence::Mandatory));
  addLogicalTag(textTag("zone",
                        "Name of the soil zone, where the kf-value and the retention model are "
                        "applied to.",
                        "", Korvella::defaults::subsurface::soilZone, this, &zone_));
}

}  // namespace KORVparse
