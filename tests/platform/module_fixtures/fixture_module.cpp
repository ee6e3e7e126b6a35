// Display modules for the loader's tests, each built from this file with one PLX_FIXTURE_*
// definition (CMakeLists.txt): wrong on purpose in one way each, or right and leaving a
// mark when loaded, to show where the program takes its modules from.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console/failure.h"
#include "platform/frame/display_module.h"

#if defined(PLX_FIXTURE_UNDEFINED_SYMBOL)
namespace plx {
void NotInTheProgram();  // declared as if the program had it; it has not
}
#endif

namespace {

[[maybe_unused]] bool CanServe() {
  return false;
}

[[maybe_unused]] std::unique_ptr<plx::Display> Make(const plx::PlatformOptions&) {
#if defined(PLX_FIXTURE_UNDEFINED_SYMBOL)
  plx::NotInTheProgram();
#endif
  throw plx::UsageError{"plx_cfg: the fixture module was used"};
}

#if defined(PLX_FIXTURE_MARKS)
// Loading runs this: it makes the file PLX_FIXTURE_MARK names.
__attribute__((constructor)) void LeaveMark() {
  const char* mark = std::getenv("PLX_FIXTURE_MARK");
  if (mark != nullptr) close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}
#endif

}  // namespace

#if defined(PLX_FIXTURE_OLD_ENTRY)
// An entry as a module built before entries carried a stamp.
struct OldEntry {
  bool (*canServe)();
  std::unique_ptr<plx::Display> (*make)(const plx::PlatformOptions&);
};
extern "C" __attribute__((visibility("default")))
const OldEntry plx_display_module = {CanServe, Make};
#elif !defined(PLX_FIXTURE_NO_ENTRY)
extern "C" __attribute__((visibility("default"))) const plx::DisplayModule plx_display_module = {
#if defined(PLX_FIXTURE_NULL_PROCEDURE)
    CanServe,
    nullptr,
#else
    CanServe,
    Make,
#endif
#if defined(PLX_FIXTURE_OTHER_INTERFACE)
    {plx::kDisplayModuleInterface + 1, sizeof(plx::DisplayModule), sizeof(plx::PlatformOptions),
     sizeof(plx::ScreenModel)},
#elif defined(PLX_FIXTURE_OTHER_OPTIONS)
    {plx::kDisplayModuleInterface, sizeof(plx::DisplayModule), sizeof(plx::PlatformOptions) + 8,
     sizeof(plx::ScreenModel)},
#endif
};
#endif
