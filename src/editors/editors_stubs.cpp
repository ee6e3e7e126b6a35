// Placeholder until the editors land: delete this file when the real procedures exist.
#include "editors/field_editors.h"
namespace plx {
void EditDay(const Int16&, const Int16&, Int16&) {
  Raise(0, "editors not built yet");
}
void EditMonth(const Int16&, const Int16&, Int16&) {
  Raise(0, "editors not built yet");
}
void EditYear(const Int16&, const Int16&, Int16&) {
  Raise(0, "editors not built yet");
}
void EditInterval(const Int16&, const Int16&, Int16&) {
  Raise(0, "editors not built yet");
}
void EditWeekday(const Int16&, const Int16&, Int16&) {
  Raise(0, "editors not built yet");
}
void EditLine(const Int16&, const Int16&, const Int16&, std::string&) {
  Raise(0, "editors not built yet");
}
}  // namespace plx
