// Pictures as PNG, through the pictures' module (picture_module.h), loaded at the first
// picture written or read: a run that has none never loads libpng.
#include "platform/console/png_image.h"

#include "platform/console/failure.h"
#include "platform/console/module_file.h"
#include "platform/console/output_file.h"
#include "platform/console/picture_module.h"

namespace plx {

namespace {

// The module, checked before anything of it is called; a picture that cannot be made
// without it is a device failure, as one libpng cannot make.
const PictureModule& Pictures() {
  static const PictureModule* module = nullptr;
  if (module != nullptr) return *module;
  const ModuleEntry entry =
      LoadModuleEntry(kPictureModuleFile, kPictureModuleSymbol, "picture module");
  if (entry.address == nullptr) Raise(kDeviceIoError, "PNG: " + entry.reason);
  const auto* loaded = static_cast<const PictureModule*>(entry.address);
  if (entry.size != sizeof(PictureModule) || !loaded->BuiltLikeThisProgram()) {
    Raise(kDeviceIoError, "PNG: " + entry.path + " was built for another version of plx_cfg");
  }
  module = loaded;
  return *module;
}

}  // namespace

std::string PngBytes(const Picture& picture) {
  std::string problem;
  std::string bytes = Pictures().pngBytes(picture, problem);
  if (bytes.empty()) Raise(kDeviceIoError, "PNG: " + problem);
  return bytes;
}

void WritePng(const std::string& path, const Picture& picture) {
  WriteOutputFile(path, PngBytes(picture));
}

bool ReadPng(const std::string& path, Picture& picture) {
  return Pictures().readPng(path, picture);
}

}  // namespace plx
