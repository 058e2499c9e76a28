#pragma once
// File-system helpers in the program's own terms: folders are texts that end
// with the native delimiter, names are UTF-8.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/DateTime.h"

namespace os {

inline constexpr char kPathDelim = '/';

// Folder of the running executable, with a trailing delimiter; tests may set it.
std::string ProgramDir();
void SetProgramDir(const std::string& dir);  // empty: back to the executable's folder

std::string GetEnv(const char* name);  // empty when unset
std::string IncludeTrailingDelimiter(const std::string& path);
std::string ExtractFileDir(const std::string& path);   // without trailing delimiter
std::string ExtractFileName(const std::string& path);  // after the last delimiter
// Absolute, normalised path (".", ".." and doubled delimiters folded); relative
// paths are taken from the current folder. The file need not exist.
std::string ExpandFileName(const std::string& path);
// Equal after expansion, comparing ASCII letters without regard to case.
bool SameFileNameIgnoringAsciiCase(const std::string& a, const std::string& b);
// The file a name stands for: the expanded name with every symbolic link
// resolved; the expanded name itself when it cannot be resolved (no such file).
std::string CanonicalFileName(const std::string& path);

// Whether the file system of `folder` refuses `name` (one name, UTF-8) as too
// long, asked before anything is written, in the units it counts: bytes on
// ext4 and its kin; UTF-16 characters on FAT, exFAT and NTFS, which report
// their limit in other units (a USB stick). A folder not made yet is asked
// through its nearest existing parent.
bool NameTooLong(const std::string& folder, const std::string& name);
// The most bytes of a name that the file system of `folder` takes whatever
// the characters are.
std::size_t NameBudgetBytes(const std::string& folder);

bool FileExists(const std::string& path);       // a regular file (or link to one)
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);  // creates missing parents; true when it exists afterwards
bool DeleteFile(const std::string& path);
// Last-write time in local time; nullopt when it cannot be read.
std::optional<TDateTime> FileAge(const std::string& path);

struct DirEntry {
  std::string name;
  bool isDirectory = false;
};
// Entries of a folder in the order the file system gives them, names matched
// against a simple "*"/"?" mask (case-sensitive, as the native file system).
std::vector<DirEntry> ListDirectory(const std::string& folder, const std::string& mask);
bool MatchesMask(const std::string& name, const std::string& mask);
// The same with ASCII letters matched without regard to case, as the masks of
// the program's backup folders are meant ("auto-*.db" also lists ".DB").
std::vector<DirEntry> ListDirectoryIgnoringCase(const std::string& folder, const std::string& mask);

// Moves a file over another in one step and makes the move durable
// (rename, then fsync of the file and its folder). Returns errno, 0 on success.
int MoveFileReplace(const std::string& from, const std::string& to);
// The same, but never over an existing file (EEXIST then): a new name appears
// only with the whole file behind it.
int MoveFileNoReplace(const std::string& from, const std::string& to);
// fsync of a folder; errno on failure, 0 on success.
int SyncDirectory(const std::string& folder);

// A new random (version 4) GUID in its standard text form,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case digits.
std::string NewGuid();
// Its first group: eight upper-case hexadecimal digits.
std::string NewGuidFirstGroup();

// Writes all bytes to a descriptor, resuming after interrupted or short
// writes; errno, 0 on success.
int WriteAll(int fd, std::string_view bytes);

// Replaces a file in one step: the content goes to a new temporary file
// beside the target (its full path, ".", a new GUID, ".tmp"; created
// exclusively, readable and writable as the umask allows), is written by
// `write` (errno or 0), forced to disk and renamed over the target; the
// folder is synced after. A target without any write permission is kept
// (EACCES), as a read-only file is elsewhere. On any failure the temporary
// file is removed and the target is as it was. Returns errno, 0 on success.
int WriteFileAtomic(const std::string& fileName, const std::function<int(int fd)>& write);
int WriteFileAtomic(const std::string& fileName, std::string_view bytes);

// Reads or writes a whole file; throws std::runtime_error on failure.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The target of a symbolic link whose target does not exist (as the link
// names it); empty when the path is no link or its target is there.
std::string DanglingLinkTarget(const std::string& path);

}  // namespace os
