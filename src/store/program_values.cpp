#include "store/program_values.h"

namespace plx {

ParameterSetTable parameterSetTable;
Int16 setCount;
Int16 currentSet;
Int16 configFound;
Int16 mouseMode;
std::string savedDirectory;
std::array<std::string, 8> dayNames;
RegisterBlock registerBlock;
bool handlerBusy = false;
Int16 pollFunction;
Int16 pollButtons;
Int16 pollX;
Int16 pollY;
std::string raisedDetail;

void ResetProgramValues() {
  parameterSetTable = ParameterSetTable{};
  setCount = 0;
  currentSet = 0;
  configFound = 0;
  mouseMode = 0;
  savedDirectory.clear();
  dayNames = {};
  registerBlock = RegisterBlock{};
  handlerBusy = false;
  pollFunction = 0;
  pollButtons = 0;
  pollX = 0;
  pollY = 0;
  raisedDetail.clear();
}

}  // namespace plx
