#pragma once
// The default SQLite file layer with hooks on chosen files: tests see the
// moment a copy opens its file, make its writes fail as a full disk or a
// pulled stick does, or kill the process in the middle of them.
#include <sqlite3.h>

#include <functional>
#include <string>

namespace testing_support {

// While the object lives, every connection opened afterwards goes through it.
// For files whose names contain `nameContains`, `onOpen` runs once they are
// open and `onWrite` before each write; a write hook that returns other than
// SQLITE_OK fails that write with its code. One object at a time.
class SqliteFileHook {
 public:
  using OpenHook = std::function<void(const std::string& name)>;
  using WriteHook = std::function<int(const std::string& name, sqlite3_int64 offset, int bytes)>;

  SqliteFileHook(std::string nameContains, OpenHook onOpen, WriteHook onWrite = nullptr) {
    State& s = state();
    s.nameContains = std::move(nameContains);
    s.onOpen = std::move(onOpen);
    s.onWrite = std::move(onWrite);
    real_ = sqlite3_vfs_find("unix");
    vfs_ = *real_;
    vfs_.zName = "file-hook";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = real_;
    vfs_.xOpen = Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SqliteFileHook() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    state() = State{};
  }
  SqliteFileHook(const SqliteFileHook&) = delete;
  SqliteFileHook& operator=(const SqliteFileHook&) = delete;

 private:
  struct State {
    std::string nameContains;
    OpenHook onOpen;
    WriteHook onWrite;
  };
  static State& state() {
    static State s;
    return s;
  }
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;
  };
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->name = name;  // SQLite keeps the name for as long as the file is open
    const int rc = real->xOpen(real, name, file->real, flags, out);
    const bool hooked = name && std::string(name).find(state().nameContains) != std::string::npos;
    f->pMethods = rc == SQLITE_OK ? (hooked ? &kHooked : &kPassing) : nullptr;
    if (rc == SQLITE_OK && hooked && state().onOpen) state().onOpen(name);
    return rc;
  }
  static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xWrite(R(f), b, n, o); }
  static int HookedWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (state().onWrite) {
      const int rc = state().onWrite(reinterpret_cast<File*>(f)->name, o, n);
      if (rc != SQLITE_OK) return rc;
    }
    return Write(f, b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); }
  static int Sync(sqlite3_file* f, int fl) { return R(f)->pMethods->xSync(R(f), fl); }
  static int Size(sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); }
  static int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
  static int Reserved(sqlite3_file* f, int* r) { return R(f)->pMethods->xCheckReservedLock(R(f), r); }
  static int Control(sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); }
  static int Sector(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
  static int Device(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
  static int ShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) { return R(f)->pMethods->xShmMap(R(f), pg, sz, ext, p); }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); }
  static void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
  static int ShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }
  // Version 2: shared memory passes through, so databases in WAL mode open
  // as usual; no memory mapping.
  static constexpr sqlite3_io_methods kPassing = {2, Close, Read, Write, Truncate, Sync, Size, Lock,
                                                  Unlock, Reserved, Control, Sector, Device,
                                                  ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr};
  static constexpr sqlite3_io_methods kHooked = {2, Close, Read, HookedWrite, Truncate, Sync, Size, Lock,
                                                 Unlock, Reserved, Control, Sector, Device,
                                                 ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr};
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
};

}  // namespace testing_support
