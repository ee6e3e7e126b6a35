// What the platform may ask the program about the edit in progress, for what it shows and
// says beside the form: the file's name in titles and in the last line, the due text of the
// set shown, whether a Save would change the file (before quitting, and for the rescue on a
// hang-up), and how many sets a Save wrote. The main program names the answers once, before
// the run; an answer nobody named is empty, false or 0.
#pragma once

#include <string>

#include "platform/console/for_modules.h"

namespace plx {

struct ProgramQueries {
  // The file the program edits, with its directory.
  std::string (*editedFile)() = nullptr;
  // The due text of the set the form shows ("due Wed 12-30-2026 (in 5 days)"), or empty.
  std::string (*dueOfShownSet)() = nullptr;
  // Whether a Save now would write other bytes than the file holds (nothing, before the
  // file is loaded), and then those bytes.
  bool (*unsavedChanges)(std::string& wouldWrite) = nullptr;
  // How many parameter sets the Save that ended the run wrote.
  int (*setsSaved)() = nullptr;
};

void NameProgramQueries(const ProgramQueries& queries);

PLX_FOR_MODULES std::string EditedFile();
PLX_FOR_MODULES std::string DueOfShownSet();
bool UnsavedChanges(std::string& wouldWrite);
int SetsSaved();

}  // namespace plx
