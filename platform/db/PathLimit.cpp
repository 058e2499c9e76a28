#include "PathLimit.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace db {
namespace {

// The room SQLite's pager keeps beside a database's path for "-journal".
constexpr std::size_t kJournalSuffix = sizeof("-journal") - 1;

// The path SQLite itself makes of `path` in `room` bytes, as the pager asks
// for it; empty when it cannot make one there.
std::string FullPath(sqlite3_vfs* vfs, const std::string& path, int room) {
  std::string out(static_cast<std::size_t>(room), '\0');
  const int rc = vfs->xFullPathname(vfs, path.c_str(), room, out.data());
  if ((rc & 0xff) != SQLITE_OK) return {};  // SQLITE_OK_SYMLINK is success too
  out.resize(std::strlen(out.c_str()));
  return out;
}

}  // namespace

PathFit MeasurePath(const std::string& path) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs || path.empty()) return {};
  PathFit fit;
  fit.limit = static_cast<std::size_t>(vfs->mxPathname) - kJournalSuffix;
  // The pager's own buffer: mxPathname bytes and the terminating zero.
  const std::string opened = FullPath(vfs, path, vfs->mxPathname + 1);
  if (!opened.empty() && opened.size() <= fit.limit) {
    fit.length = opened.size();
    return fit;
  }
  // Too long, or no path at all (a loop of links, a folder that may not be
  // read): measured in a buffer as large as the system's paths.
  const std::string whole = FullPath(vfs, path, 4096 + 2);
  if (whole.empty() && opened.empty() && path.size() <= fit.limit) return fit;  // SQLite says its own
  fit.fits = false;
  // A long link that leads to a short path is counted as it is written.
  fit.length = std::max({whole.size(), opened.size(), path.size()});
  return fit;
}

}  // namespace db
