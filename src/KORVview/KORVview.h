// KORVview: the desktop program KRv4_desktop (library korv_view; main in main.cpp).
//
//   CommandLine.h       the switches and DesktopOptions; parseCommandLine
//   ProjectSettings.h   project directory and scenario of a command file; kr.ini and the
//                       reference-page folder (XDG paths)
//   Banner.h            the start-up banner
//   CommandFileInput.h  parseCommandFileInput (the Domain's input callback), readCommandFile
//   ConsoleModes.h      check (-t), reference pages (-doc) and console run (-b)
//   InputHelpView.h     the help window of a block or a tag (Qt Widgets)
//   InputMain.h         the editor window of a command or geometry tree; setRunFromCommandFile
//   InputBlockView.h, InputBlockViewVisitor.h   the view of one block, chosen by its class
//   InputTagView.h, InputTagViewKinds.h, InputTagViewVisitor.h   the views of the tags
//   SimpleTextEditor.h  the whole tree as text
//   ListInputWidget.h, TableInputWidget.h   short lists in fields; a series as a table
//   ListText.h          the text forms of list values (no Qt)
//   XYPlot.h            the line plot and its picture-saving window (Qwt)
//   InputMainGeo1D.h    the 1D grid editor and its tools (GridToolDialogs.h, Geo1DPlots.h,
//                       InputBlockViewGeo1D.h; computations without Qt in tools/)
//   KorvQTView.h        the simulation window: a run on the Domain's thread, its panes,
//                       progress (RunProgress.h), Run and Stop
//   ControlStrategyHID.h   controllers the user steers: HIDControllerView.h with
//                       HIDManipulatedVariable.h (slider) and HIDMonitoredVariable.h (live
//                       plot of MonitoredHistory.h)
//   WindowMode.h        the window mode: the simulation window (-f) or the grid editor
//   GuiCommon.h         pictures, status colours, file names relative to the project
//   QComboBoxNoWheelEvent.h   a combo box the mouse wheel leaves alone
//
// The program runs the engine of KRv4_KORVMD_omp in its own process and reads KRC and KRG
// files with KORVparse only. Console text passes KORVcore's redirectors, which write the run's
// ".log" and ".err" files; in the simulation window the same lines feed its panes. Tests:
// ctest -L desktop (the windows under xvfb-run).
#pragma once

#include "Banner.h"
#include "CommandFileInput.h"
#include "CommandLine.h"
#include "ConsoleModes.h"
#include "GuiCommon.h"
#include "InputBlockView.h"
#include "InputHelpView.h"
#include "InputMain.h"
#include "InputTagView.h"
#include "KorvQTView.h"
#include "ListText.h"
#include "ProjectSettings.h"
#include "SimpleTextEditor.h"
#include "XYPlot.h"
