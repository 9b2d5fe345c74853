// KORVview: the desktop program KRv4_desktop (library korv_view; main in main.cpp).
//
//   CommandLine.h       the switches and DesktopOptions; parseCommandLine
//   ProjectSettings.h   project directory and scenario of a command file; kr.ini and the
//                       reference-page folder (XDG paths)
//   Banner.h            the start-up banner
//   CommandFileInput.h  parseCommandFileInput (the Domain's input callback), readCommandFile
//   ConsoleModes.h      check (-t), reference pages (-doc) and console run (-b)
//   InputHelpView.h     the help window of a block or a tag (Qt Widgets)
//
// The program runs the engine of KRv4_KORVMD_omp in its own process and reads KRC and KRG
// files with KORVparse only. Console text passes KORVcore's redirectors, which write the run's
// ".log" and ".err" files. Tests: ctest -L desktop (the windows under xvfb-run).
#pragma once

#include "Banner.h"
#include "CommandFileInput.h"
#include "CommandLine.h"
#include "ConsoleModes.h"
#include "InputHelpView.h"
#include "ProjectSettings.h"
