#pragma once
// Whether SQLite can open a database file at a path: the one place that says so.
//
// SQLite makes every path absolute and, on unix, follows each symbolic link
// in it, then refuses a database whose whole path leaves no room for its
// journal's name ("-journal") within its VFS's path limit (`mxPathname`). A
// path it refuses would open nowhere: not to make, not to check, not to
// restore. The path need not exist yet.
#include <cstddef>
#include <string>

namespace db {

struct PathFit {
  bool fits = true;
  // The path's length in bytes as SQLite counts it (after the links).
  std::size_t length = 0;
  // The longest whole path of a database that SQLite opens.
  std::size_t limit = 0;
};

PathFit MeasurePath(const std::string& path);

}  // namespace db
