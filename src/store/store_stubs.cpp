// Placeholder until the store lands: delete this file when the real procedures exist.
#include "store/configuration.h"
#include "store/parameter_set.h"
namespace plx {
// The bodies here end in Raise without a return, so Raise must not come back: running off the end
// of a function that returns a value is undefined. The table and text functions are also defined
// in parameter_set.cpp, and a program can link just one of the two.
ParameterSet ZeroedParameterSet() {
  Raise(0, "store not built yet");
}
void StoreText(Text80&, const std::string&) {
  Raise(0, "store not built yet");
}
std::string TextOf(const Text80&) {
  Raise(0, "store not built yet");
}
ParameterSet& ParameterSetTable::operator[](int) {
  Raise(0, "store not built yet");
}
void GrowTable(const Int16&) {
  Raise(0, "store not built yet");
}
void ResetTable(const Int16&) {
  Raise(0, "store not built yet");
}
void RemoveSet(const Int16&) {
  Raise(0, "store not built yet");
}
void LoadConfiguration() {
  Raise(0, "store not built yet");
}
void SaveConfiguration() {
  Raise(0, "store not built yet");
}
Int16 ConvertNumber(const std::string&) {
  Raise(0, "store not built yet");
}
}  // namespace plx
