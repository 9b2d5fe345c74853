// Four river-chain morphologies written as KRC MORPHOLOGY blocks (one grain class with mpm;
// three classes with mpm_multi, two mixtures, two layers, sources and slope failures; a
// pollutant; suspended load with bed exchange), the one-region model with one of them, and
// every member that the sediment model reads of a MORPHOLOGY block as one text.
#pragma once

#include "ChainModelSupport.h"

#include <sstream>
#include <string>

namespace KORVparse::test {

// Supplies sediment blocks as input text and turns a parsed block back into one comparable string.
// Each text is indented to sit inside a region and ends in a newline, so withMorphology can put it
// straight before the OUTPUT line of the model. After a test has parsed that model,
// morphologyMembers walks the resulting IRmorph1d tree through its block pointers and writes the
// members in a fixed order, with writeRows and writeList for the nested values. Two trees can then
// be compared as strings, and a difference shows up in the line of its block.
inline const std::string oneClassMorphology = R"(      MORPHOLOGY {
         PARAMETER {
            porosity = 37
            density = 2650
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 20 )
            }
            MIXTURE {
               name = gravel
               volume_fraction = ( 100 )
            }
            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = gravel
                  bottom_elevation = -1.0
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 )
               soil = ( bed )
            }
         }
         BEDLOAD {
            PARAMETER {
               upwind = 0.6
            }
            FORMULA {
               bedload_formula = mpm
            }
            BOUNDARY {
               type = IOUp
               string = upstream
            }
            BOUNDARY {
               type = IODown
               string = downstream
            }
         }
         INITIAL {
            type = initial_mesh
         }
      }
)";

// Lists that belong together pair up by position. Each mixture gives one fraction per diameter,
// and its fractions add up to 100 (50 + 30 + 20 and 10 + 30 + 60); index 1 goes with bed and index
// 2 with rock; the dredge source has one grain_classes entry per diameter. The layers of bed are
// listed from the top down, with bottoms at -0.5 and then -2.0. The mutation test of the river
// model also embeds this text, so a change of its length changes which bytes the seeded mutations
// hit there.
inline const std::string threeClassMorphology = R"(      MORPHOLOGY {
         PARAMETER {
            porosity = 30
            density = 2650
            control_volume_thickness = 0.05
            create_new_layers = on
            max_layer_thickness = 0.4
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 1 8 32 )
            }
            MIXTURE {
               name = fine
               volume_fraction = ( 50 30 20 )
            }
            MIXTURE {
               name = coarse
               volume_fraction = ( 10 30 60 )
            }
            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = coarse
                  bottom_elevation = -0.5
               }
               LAYER {
                  mixture = fine
                  bottom_elevation = -2.0
               }
            }
            SOIL_DEF {
               name = rock
               LAYER {
                  mixture = coarse
                  bottom_elevation = -0.2
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 2 )
               soil = ( bed rock )
            }
         }
         BEDLOAD {
            PARAMETER {
               upwind = 0.8
               velocity_area = main
            }
            FORMULA {
               bedload_formula = mpm_multi
               theta_critical_hiding = median
               bedload_exponent = 1.6
            }
            BOUNDARY {
               name = feed
               type = sediment_discharge
               string = upstream
               file = inflow.txt
               mixture = coarse
               factor = 0.5
            }
            BOUNDARY {
               type = IODown
               string = downstream
            }
         }
         INITIAL {
            type = initial_mesh
         }
         SOURCE {
            EXTERNAL_SOURCE {
               type = sediment_discharge
               cross_section = CS2
               file = inflow.txt
               mixture = fine
               print_volumes = yes
            }
            EXTERNAL_SOURCE {
               type = dredge
               cross_section = CS2
               grain_classes = ( 0 1 1 )
               dredge_level = 405.5
               dredge_trigger_height = 0.05
            }
         }
         GRAVITATIONAL_TRANSPORT {
            failure_angle = 32
         }
      }
)";

// Has SUSPENDED_LOAD but no BEDLOAD, and no sources inside the suspended load. The two INITIAL
// blocks are different things: the one nested in SUSPENDED_LOAD sets the starting concentration,
// the outer one belongs to the morphology itself.
inline const std::string pollutantMorphology = R"(      MORPHOLOGY {
         PARAMETER {
            porosity = 40
            density = 2650
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 0.1 )
            }
            MIXTURE {
               name = silt
               volume_fraction = ( 100 )
            }
            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = silt
                  bottom_elevation = -1
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 )
               soil = ( bed )
            }
         }
         SUSPENDED_LOAD {
            PARAMETER {
               scheme = mdpm
               sediment_exchange = off
            }
            BOUNDARY {
               type = suspension_discharge
               string = upstream
               file = inflow.txt
               mixture = silt
            }
            BOUNDARY {
               type = out_down
               string = downstream
            }
            INITIAL {
               type = global_value
               concentration = 0.001
               mixture = silt
            }
         }
         INITIAL {
            type = initial_mesh
         }
      }
)";

// Has two grain classes, so volume_fraction and settling_velocities hold two values each, in the
// order of the diameters: 5 goes with 0.1 and 30 with 0.4. The upstream boundary and the source
// are of coupling types and name neither a file nor a mixture, which leaves those members at
// whatever the parser gives them when the tags are absent.
inline const std::string suspendedMorphology = R"(      MORPHOLOGY {
         PARAMETER {
            porosity = 40
            density = 2650
            control_volume_type = d90
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 0.1 0.4 )
            }
            MIXTURE {
               name = sand
               volume_fraction = ( 60 40 )
            }
            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = sand
                  bottom_elevation = -3
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 )
               soil = ( bed )
            }
         }
         SUSPENDED_LOAD {
            PARAMETER {
               scheme = quickest
               sediment_exchange = on
               exchange_type = shear_stresses
               tk = 0.0018
               factor_m = 0.0001
               factor_n = 2
               sink_velocity_type = user_defined_settling_velocities
               settling_velocities = ( 5 30 )
            }
            BOUNDARY {
               name = from_lake
               type = coupling_suspension_discharge
               string = upstream
            }
            BOUNDARY {
               type = out_down
               string = downstream
            }
            INITIAL {
               type = file
               file = initialC.txt
            }
            SOURCE {
               EXTERNAL_SOURCE {
                  name = drain
                  type = coupling_sediment_discharge
                  cross_section = CS2
               }
            }
         }
         INITIAL {
            type = initial_mesh
         }
      }
)";

// The one-region model with the morphology before its OUTPUT block.
inline std::string withMorphology(const std::string& morphology) {
  // The replacement repeats the OUTPUT line it is matched on, because that line would otherwise be
  // lost from the model. The six leading spaces are part of the match, so the indentation here has
  // to agree with that of the model.
  return edited(model, "      OUTPUT {", morphology + "      OUTPUT {");
}

// The semicolon closes each row, so the same numbers split differently give different text. Rows
// {0, 1.5} and {10, 2.5} come out as "0 1.5 ;10 2.5 ;", and an empty table writes nothing at all.
template <typename Rows> void writeRows(std::ostream& out, const Rows& rows) {
  for (const auto& row : rows) {
    for (const auto value : row) out << value << ' ';
    out << ';';
  }
}

// Writes its own closing bar, so a caller must not add another one before the next member.
// Diameters 1, 8 and 32 give "(1 8 32 )|"; an empty list still leaves "()|", which keeps the
// position of the members that follow.
template <typename Values> void writeList(std::ostream& out, const Values& values) {
  out << '(';
  for (const auto& value : values) out << value << ' ';
  out << ")|";
}

// Every member of the morphology blocks that the sediment model reads, one block per line.
inline std::string morphologyMembers(const IRmorph1d& morphology) {
  // The stream keeps its default format: floating-point numbers get six significant digits, so two
  // values that differ only beyond that print alike, and a bool prints as 0 or 1.
  std::ostringstream out;
  // The parameter, initial, bed material, grain class and soil assignment blocks are read without
  // a null test, so the caller must pass a morphology that has them. Bed load, sources, slope
  // failures and suspended load are optional and are tested further down.
  const IRmorphparam1d& p = *morphology.morphparam_ptr;
  out << "PARAMETER " << p.porosity << '|' << p.wettingFraction << '|' << p.density << '|'
      << p.controlVolumeType << '|' << p.controlVolumeThickness << '|' << p.controlVolumeFactor
      << '|' << p.maxDzTable << '|' << p.createNewLayers << '|' << p.maxLayerThickness << '|'
      << p.minThetaCritic << '\n';
  out << "INITIAL " << morphology.initial_ptr->type << '|' << morphology.initial_ptr->file << '\n';
  const IRbedmat1d& material = *morphology.bedmat_ptr;
  out << "GRAIN_CLASS ";
  writeList(out, material.grncls_ptr->diameters);
  // Mixtures, soils and layers start with the line break instead of ending with it, since the
  // grain class line before them is still open. The break after the soil assignment closes the
  // last of these lines.
  for (const IRmixtr* mixture : material.mixtr_ptrV) {
    out << "\nMIXTURE " << mixture->name << '|';
    writeList(out, mixture->volumeFractions);
  }
  for (const IRsoildef* soil : material.soildef_ptrV) {
    out << "\nSOIL_DEF " << soil->name << '|' << soil->d90ArmoredLayer << '|'
        << soil->tauErosionStart << '|' << soil->parentType;
    // The thickness is asked of the layer with its soil as argument, so the text also covers a
    // result of the tree and not only stored members. The leading space sets layers apart from the
    // soil they belong to.
    for (const IRsublayer* layer : soil->sublay_ptrV)
      out << "\n LAYER " << layer->mixture << '|' << layer->elev << '|'
          << layer->getThickness(*soil);
  }
  out << "\nSOIL_ASSIGNMENT " << material.soilass_ptr->type << '|';
  // The two lists are parallel: "(1 2 )|(bed rock )|" means that index 1 has soil bed and index 2
  // has soil rock. Their order therefore matters in a comparison.
  writeList(out, material.soilass_ptr->index);
  writeList(out, material.soilass_ptr->soil);
  out << '\n';
  // A morphology without bed load adds no line here. Once the block exists, its parameter and
  // formula blocks must exist too, as both are dereferenced directly.
  if (const IRbedload1d* bedload = morphology.bedload_ptr) {
    const IRbedparameter1d& q = *bedload->parameter_ptr;
    out << "BEDLOAD PARAMETER " << q.upwind << '|' << q.abrasion << '|' << q.hydroStep << '|'
        << q.velocityArea << '\n';
    const IRbedloadFormula1d& f = *bedload->formula_ptr;
    out << "FORMULA " << f.bedloadFormula << '|' << f.bedloadFactor << '|' << f.bedloadExponent
        << '|' << f.thetaCritical << '|' << f.thetaCriticalApproach << '|' << f.thetaCriticalHiding
        << '|' << f.criticalShearStressCalibration << '|' << f.hidingExponent << '|' << f.powerLawA
        << '|' << f.powerLawB << '|' << f.alpha << '|' << f.d90 << '|' << f.d30 << '|'
        << f.angleOfRepose << '|' << f.bedForms << '|' << f.localSlope << '|' << f.useEnergySlope
        << '\n';
    for (const IRbedbndr1d* b : bedload->bndr_ptrV) {
      // Only the part of the path after the last slash is written, so the text does not depend on
      // the folder a test runs in: "/tmp/a/inflow.txt" becomes "inflow.txt". Without a slash rfind
      // returns npos, and npos + 1 wraps to 0, so the whole name is kept and an empty name stays
      // empty.
      out << "BOUNDARY " << b->name << '|' << b->type << '|' << b->string << '|'
          << b->file.substr(b->file.rfind('/') + 1) << '|' << b->mixture << '|' << b->factor << '|';
      // The series goes in as well as the file name, so trees that name the same file but hold
      // different values are told apart.
      writeRows(out, b->series);
      out << '\n';
    }
  }
  if (const IRmorphsrc1d* sources = morphology.source_ptr)
    for (const IRmorphextsrc1d* s : sources->extsrc_ptrV) {
      out << "EXTERNAL_SOURCE " << s->name << '|' << s->type << '|' << s->crossSection << '|'
          << s->crossSectionPosition << '|' << s->file.substr(s->file.rfind('/') + 1) << '|'
          << s->mixture << '|';
      writeList(out, s->grainClasses);
      // No bar comes first here because writeList has already ended the grain classes with one.
      out << s->dredgeLevel << '|' << s->dredgeTriggerHeight << '|' << s->maximumDredgeRate << '|'
          << s->erodeBelowFixedBed << '|' << s->printVolumes << '|';
      writeRows(out, s->series);
      out << '\n';
    }
  if (const IRGravitationalTransport1d* g = morphology.gravity_ptr)
    out << "GRAVITATIONAL_TRANSPORT " << g->failureAngle << '|' << g->thresholdAngle << '|'
        << g->cycleStep << '|' << g->maxIterations << '\n';
  // As with bed load, an absent block adds nothing, while a present one must have its parameter
  // and initial blocks.
  if (const IRsuspload1d* suspended = morphology.susp_load_ptr) {
    const IRsuspparam1d& s = *suspended->susp_param_ptr;
    out << "SUSPENDED PARAMETER " << s.scheme << '|';
    writeList(out, s.settlingVelocities);
    out << s.diffusionFactor << '|' << s.sedimentExchange << '|' << s.exchangeType << '|'
        << s.sinkVelocityType << '|' << s.concentrationType << '|' << s.adaptationCoefficient << '|'
        << s.factorM << '|' << s.factorN << '|' << s.tk << '|' << s.shapeFactor << '|'
        << s.pickupFactor << '|' << s.factorDepthReferenceHeight << '|' << s.diffusionFactorDynamic
        << '|' << s.useTransportTypeFactor << '|' << s.transportTypeFactor << '|' << s.localSlope
        << '|' << s.factorForNearBedConcentration << '\n';
    const IRsuspinit1d& i = *suspended->susp_init_ptr;
    // The file of the initial state is written exactly as the tree holds it, folder included,
    // unlike the boundary files below. A test that compares this line has to allow for that.
    out << "SUSPENDED INITIAL " << i.type << '|' << i.file << '|' << i.concentration << '|'
        << i.mixture << '\n';
    for (const IRsuspbndr1d* b : suspended->bndr_ptrV) {
      out << "SUSPENDED BOUNDARY " << b->name << '|' << b->type << '|' << b->string << '|'
          << b->file.substr(b->file.rfind('/') + 1) << '|' << b->mixture << '|';
      writeRows(out, b->series);
      out << '\n';
    }
    // Sources are tested separately because a suspended load can come without them, as in
    // pollutantMorphology.
    if (suspended->src_ptr != nullptr)
      for (const IRsuspextsrc1d* s : suspended->src_ptr->extsrc_ptrV) {
        // The file is written uncut here too. The one suspended source in the texts above, drain,
        // names no file.
        out << "SUSPENDED EXTERNAL_SOURCE " << s->name << '|' << s->type << '|' << s->crossSection
            << '|' << s->file << '|' << s->mixture << '|';
        writeRows(out, s->series);
        out << '\n';
      }
  }
  // Whatever optional blocks are present, the text ends in a line break, since the soil assignment
  // line and every later line close themselves.
  return out.str();
}

}  // namespace KORVparse::test
