/*
 * Defines the values the program shares and sets them all back to zero or empty in one call.
 */
#include "store/program_values.h"

namespace plx {

ParameterSetTable parameterSetTable;
Int16 setCount;
Int16 currentSet;
Int16 configFound;
Int16 mouseMode;
std::string savedDirectory;

void ResetProgramValues() {
  parameterSetTable = ParameterSetTable{};
  setCount = 0;
  currentSet = 0;
  configFound = 0;
  mouseMode = 0;
  savedDirectory.clear();
}

}  // namespace plx
