/*
 * Passes each question on through one shared table of function pointers, tested for null at each
 * call.
 */
#include "platform/console/program_queries.h"

namespace plx {

namespace {
ProgramQueries named;
}  // namespace

void NameProgramQueries(const ProgramQueries& queries) {
  // Replaces the whole table: a null member drops an earlier answer.
  named = queries;
}

std::string EditedFile() {
  return named.editedFile != nullptr ? named.editedFile() : std::string();
}

std::string DueOfShownSet() {
  return named.dueOfShownSet != nullptr ? named.dueOfShownSet() : std::string();
}

bool UnsavedChanges(std::string& wouldWrite) {
  // With no function named, wouldWrite stays untouched.
  return named.unsavedChanges != nullptr && named.unsavedChanges(wouldWrite);
}

int SetsSaved() {
  return named.setsSaved != nullptr ? named.setsSaved() : 0;
}

}  // namespace plx
