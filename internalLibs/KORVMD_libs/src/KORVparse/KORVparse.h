// KORVparse: the command-file parser core. It turns KRC command files and KRG geometry files
// into a validated tree of blocks and tags bound to the members of the block classes, which the
// multi-domain engine, the converter and the desktop program read.
//
// The headers sit in folders by concern: grammar/ (lexer, parser, parse errors, list syntaxes),
// tree/ (the block tree, its summary and text trees, typed links), tags/ (every tag kind and the
// common tag definitions), top/ (the root, PROJECT, DOMAIN and its direct blocks, controllers),
// couplings/ (COUPLINGS and the external region), chain/ (the river chain's blocks and the KRG
// file), plane/ (the 2D plane's blocks), subsurface/ (KORVSUB's blocks), bedmaterial/ (the
// grain classes, mixtures, soils and layers both models share) and doc/ (the reference pages). Include them as
// "KORVparse/<folder>/<name>.h".
//
//   InputParser.h          InputParser: text -> actual tree below a root; reporting or throwing
//   InputParseError.h      the error record (codes 0-10) of the parser and the block tree
//   InputBlock.h           InputBlock: logical and actual tree, defaults, validation, summary,
//                          printing; the parent class of every block class
//   KorvellaInputRoot.h    the root of KRC files with PROJECT (IRproject) and DOMAIN (IRdomain)
//   LinkedBlock.h          blocks that keep typed links to their sub-blocks (geom_ptr, ...)
//   TagMakers.h            short forms of the common tag definitions
//
// The KRC vocabulary, one unit per block class (IR<block>.h), as a tree:
//   PROJECT IRproject
//   DOMAIN IRdomain (DomainBanner.h: the banner of reserved area names)
//     PARALLEL IRparallel, PHYSICAL_PROPERTIES IRphysprop
//     CONTROLLER IRcontroller: MONITORED_VARIABLE IRctrlmonitoredvar, MANIPULATED_VARIABLE
//       IRctrlmanipulatedvar
//     COUPLINGS IRcouplings: PARAMETER IRcouplingparam, COUPLING IRcoupling (HYDRAULICS,
//       BEDLOAD, SUSPENSION, SUBSURFACE: IRcouplingsub), COUPLING_LATERAL IRcouplingLateral
//     KORV_EXTERN IRkorvextern (BOUNDARY IRbndrExtern), KORVSUB IRkorvSub
//     KORVSUB sub-blocks: GEOMETRY IRgeomSub (ZONE IRzoneSub), TIMESTEP IRtimestepSub,
//       PARAMETER IRparamSub, INITIAL IRicSub, BOUNDARY IRbndrSub, MATERIAL IRmaterialSub
//       (SOIL_DEF IRsoilSub with ZONE IRzoneSub and RETENTION_MODEL IRretentionmodel), SOURCE
//       IRsrcSub (EXTERNAL_SOURCE IRextsrcSub), OUTPUT IRoutputSub (SPECIAL_OUTPUT
//       IRspecoutSub)
//     KORVCHAIN_1D IRcalc1d: GEOMETRY IRgeom1d, HYDRAULICS IRhydr1d (PARAMETER IRparam1d with
//       SECTION_COMPUTATION IRsect_comp1d, FRICTION IRfriction1d, BOUNDARY IRbndr1d, INITIAL
//       IRic1d, SOURCE IRsrc1d with EXTERNAL_SOURCE IRextsrc1d, INNER_BOUNDARY
//       IRinnerboundary1d in IRinnerbndr1d.h; ChainRegion.h: the region and domain above them),
//       TIMESTEP IRtimestep1d, OUTPUT IRoutput1d (SPECIAL_OUTPUT IRspecout1d),
//       MORPHOLOGY IRmorph1d: PARAMETER IRmorphparam1d, BEDMATERIAL IRbedmat1d (GRAIN_CLASS
//       IRgrainclass, MIXTURE IRmixtr, SOIL_DEF IRsoildef with LAYER IRsublayer,
//       SOIL_ASSIGNMENT IRsoilass; BedMaterialParent.h: what they ask of a BEDMATERIAL of
//       either model), BEDLOAD IRbedload1d (PARAMETER IRbedparameter1d, FORMULA
//       IRbedloadFormula1d, BOUNDARY IRbedbndr1d), SUSPENDED_LOAD IRsuspload1d (PARAMETER
//       IRsuspparam1d, BOUNDARY IRsuspbndr1d, INITIAL IRsuspinit1d, SOURCE IRsuspsrc1d with
//       EXTERNAL_SOURCE IRsuspextsrc1d), INITIAL IRbedic1d, SOURCE IRmorphsrc1d (EXTERNAL_SOURCE
//       IRmorphextsrc1d), GRAVITATIONAL_TRANSPORT IRGravitationalTransport1d
//     KORVPLANE_2D IRkorvplane: GEOMETRY IRgeom2d (STRINGDEF IRstringdef2d, which reads the
//       mesh's nodestrings, MOVABLE_BED IRgeombc2d), HYDRAULICS IRhydr2d (PARAMETER IRparam2d, FRICTION IRfriction2d,
//       BOUNDARY IRbndr2d, INNER_BOUNDARY IRinnerboundary2d, TURBULENCE_MODEL IRturbulence2d,
//       INITIAL IRic2d, SOURCE IRsrc2d with EXTERNAL_SOURCE IRextsrc2d), TIMESTEP
//       IRtimestep2d, OUTPUT IRoutput2d (SPECIAL_OUTPUT IRspecout2d, whose quantities are
//       KORVdatainfo's catalogue), VEGETATION IRvegetation2d (GROUNDWATER IRvegGroundwater2d,
//       FEEDBACK IRvegFeedback2d, BIOMASS IRvegBiomass2d, PARAMETER IRvegParameter2d, INITIAL
//       IRvegic2d),
//       MORPHOLOGY IRmorph2d: PARAMETER IRmorphparam2d, BEDMATERIAL IRbedmat2d (the shared
//       GRAIN_CLASS, MIXTURE, SOIL_DEF, SOIL_ASSIGNMENT and RETENTION_MODEL, FIXED_BED
//       IRfixbed2d), BEDLOAD IRbedload2d (FORMULA IRbedloadFormula2d, PARAMETER
//       IRbedparameter2d, BOUNDARY IRbedbndr2d, DIRECTION IRbedloadDirection, INNER_BOUNDARY
//       IRbedinnerbndr2d), INITIAL IRbedic2d, SUSPENDED_LOAD IRsuspload2d (PARAMETER
//       IRsuspparam2d, BOUNDARY IRsuspbndr2d, INITIAL IRsuspinit2d, SOURCE IRsuspsrc2d with
//       EXTERNAL_SOURCE IRsuspextsrc2d), GRAVITATIONAL_TRANSPORT IRGravitationalTransport,
//       SOURCE IRmorphsrc2d (EXTERNAL_SOURCE IRmorphextsrc2d), APPARENT_COHESION
//       IRapparentCohesion; RestartFile.h: the restart checks of the INITIAL blocks
// The KRG geometry file: KORVCHAIN_GEOMETRY IRGeo1DInputRoot: CROSS_SECTION IRGeo1DCrossSection
//   (SOIL_DEF IRGeo1DCSSoilDef).
// Many of the blocks below DOMAIN hold only what the engine and the sediment parameters read so
// far; the issues of their models complete them.
//   InputBlockTextTree.h   a tree held as text and copied into an empty block
//   CreateDocumentation.h  the XHTML reference pages of both vocabularies (doc/);
//                          writeHtmlDocumentation(directory)
//   InputTag.h             InputTag: the parent class of every tag kind
//   InputTagString.h       text tags and their validators; InputTagPosition.h, InputTagFile.h
//                          (file and series-file tags), InputTagBoolean.h, InputTagSlope.h
//   InputTagNumber.h       InputTagNumber<int>, InputTagNumber<double> with ValueRange<T>
//   InputTagComposite.h    conditions: InputTagCondUsedIf.h (used-if, required-if),
//                          InputTagCondExclusive.h
//   ListParser.h           whitespace and comma list syntaxes with their item tests
//   InputTagList.h         list tags and lists of pairs; InputTagNodeCoordList.h;
//                          InputTagMultiple.h (one list per occurrence);
//                          InputTagSpecialOutputValueList.h (output quantities with accumulators)
//   InputTagEnum.h         keyword tags bound to an enumeration
//   InputTagTaggedList.h   named lists of reals collected in a map
//   InputParserCommon.h    allowed-value records, range builders, strict number tests, list
//                          item conversions
//
// Everything lives in the namespace KORVparse; the library is korv_parse. Lexical and structural
// errors of a text are InputParseError; value errors are collected in the blocks and tags and
// reported by the validation summary; defects of the block classes raise the one assertion,
// KORV_ASSERT (KorvException.h).
#pragma once

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/doc/CreateDocumentation.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/grammar/InputParserCommon.h"
#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tags/InputTagBoolean.h"
#include "KORVparse/tags/InputTagComposite.h"
#include "KORVparse/tags/InputTagCondExclusive.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagEnum.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/InputTagMultiple.h"
#include "KORVparse/tags/InputTagNodeCoordList.h"
#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/InputTagPosition.h"
#include "KORVparse/tags/InputTagSlope.h"
#include "KORVparse/tags/InputTagSpecialOutputValueList.h"
#include "KORVparse/tags/InputTagString.h"
#include "KORVparse/tags/InputTagTaggedList.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVparse/tree/InputBlock.h"
#include "KORVparse/tree/InputBlockTextTree.h"
#include "KORVparse/tree/LinkedBlock.h"
