/*
 * Maps operating-system errors to the console's failure codes, throws them, and words them for
 * reports. Raising an errno and merely describing it share one mapping, so both name the same
 * failure.
 */
#include "platform/console/failure.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace plx {

namespace {

struct Meaning {
  int code;
  const char* text;
};

// A code without a row here can still be raised, but reports call it "unknown failure".
constexpr Meaning kMeanings[] = {
    {kIllegalFunctionCall, "illegal function call"},
    {kOverflow, "overflow"},
    {kSubscriptOutOfRange, "subscript out of range"},
    {kBadFileNameOrNumber, "bad file name or number"},
    {kFileNotFound, "file not found"},
    {kDeviceIoError, "device I/O error"},
    {kDiskFull, "disk full"},
    {kInputPastEndOfFile, "input past end of file"},
    {kBadFileName, "bad file name"},
    {kPermissionDenied, "permission denied"},
    {kPathFileAccessError, "path/file access error"},
    {kPathNotFound, "path not found"},
    {kEditsNotKept, "edits not kept"},
};

// ENOENT counts as a missing file even when a directory was wanted; a caller that needs
// kPathNotFound must test for it first, as ChangeDirectory does.
int CodeForErrno(int osError) {
  switch (osError) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ENAMETOOLONG:
      return kBadFileName;
    case EISDIR:
    case EEXIST:
    case EBUSY:
      return kPathFileAccessError;
    case EBADF:
      return kBadFileNameOrNumber;
    default:
      return kDeviceIoError;
  }
}

}  // namespace

void Raise(int code, std::string detail) {
  throw Raised{code, std::move(detail)};
}

void RaiseFromErrno(int osError, const std::string& what) {
  // The system's own wording keeps apart what the code merges: EACCES and EROFS both raise 70.
  Raise(CodeForErrno(osError), what + ": " + std::strerror(osError));
}

const char* MeaningOfErrno(int osError) {
  return FailureMeaning(CodeForErrno(osError));
}

std::string Escaped(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(bytes.size());
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0x9B would be negative and index before kHex.
    const auto byte = static_cast<unsigned char>(c);
    // A backslash passes unchanged, so the result cannot be decoded unambiguously. ESC (27) gives
    // digits 1 and 11: \x1B.
    if (byte < 32 || byte >= 127) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

const char* FailureMeaning(int code) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.code == code) return meaning.text;
  }
  return "unknown failure";
}

}  // namespace plx
