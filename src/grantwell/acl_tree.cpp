/*
 * Reads and rewrites POSIX access control lists held in the "system.posix_acl_access" and
 * "system.posix_acl_default" extended attributes, working only through file descriptors.
 * OpenNoFollow walks an absolute path from "/" one component at a time without following links,
 * and OpenEntry checks that each opened entry still matches what fstatat saw. ReadState,
 * CountEntries and GrantFullAccess each open the path that way. GrantFullAccess applies GrantOn to
 * the object, then GrantBelow recurses through folders in sorted name order and reports each entry
 * to a callback that can stop the walk. Encode and Decode convert between Entry vectors and the
 * attribute's little-endian byte layout.
 */
#include "grantwell/acl_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Acl {

namespace {

constexpr char kAccess[] = "system.posix_acl_access";
constexpr char kDefault[] = "system.posix_acl_default";
constexpr uint32_t kVersion = 2;
// All bits set. Written as the id of every entry that names no user or group.
constexpr uint32_t kUndefinedId = static_cast<uint32_t>(-1);

// Least significant byte first: 0x0102 in 2 bytes gives 0x02 then 0x01.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller must make sure at + bytes is within the string; Decode checks the length before
// calling.
uint32_t GetLe(const std::string& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return value;
}

std::string UserName(uid_t uid) {
  // With no passwd entry the numeric uid is shown instead.
  if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
  return std::to_string(uid);
}

// The object's list of one kind: *list empty and true when it has none; false with
// errno when the file system keeps no lists (or reading failed).
bool ReadList(int fd, const char* name, List* list) {
  list->clear();
  // Starts at 1024 bytes. On ERANGE the buffer grows fourfold (4096, 16384, ...) and the read is
  // tried again, since the attribute can also grow between calls.
  std::string bytes(1024, '\0');
  for (;;) {
    const ssize_t n = fgetxattr(fd, name, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.resize(static_cast<size_t>(n));
      if (!Decode(bytes, list)) {
        errno = EINVAL;
        return false;
      }
      return true;
    }
    // ENODATA means the object has no list of this kind, so the result is an empty list and
    // success.
    if (errno == ENODATA) return true;
    if (errno != ERANGE) return false;
    bytes.resize(bytes.size() * 4);
  }
}

bool WriteList(int fd, const char* name, const List& list) {
  const std::string bytes = Encode(list);
  // Flags 0 lets the call either create the attribute or replace it.
  return fsetxattr(fd, name, bytes.data(), bytes.size(), 0) == 0;
}

// Opens name in the folder dirFd without following a link, only as a folder or regular
// file (a FIFO or device is never opened); -1 for anything else.
int OpenEntry(int dirFd, const char* name, struct stat* st) {
  if (fstatat(dirFd, name, st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  // O_NOFOLLOW makes the open fail if a link was put in place of the entry after fstatat.
  int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (S_ISDIR(st->st_mode))
    flags |= O_DIRECTORY;
  else if (!S_ISREG(st->st_mode)) {
    errno = ELOOP;
    return -1;
  }
  const int fd = openat(dirFd, name, flags);
  if (fd < 0) return -1;
  struct stat opened {};
  // The entry must still be the one looked at (nothing swapped in between).
  if (fstat(fd, &opened) != 0 || opened.st_ino != st->st_ino || opened.st_dev != st->st_dev ||
      (opened.st_mode & S_IFMT) != (st->st_mode & S_IFMT)) {
    close(fd);
    errno = EAGAIN;
    return -1;
  }
  return fd;
}

// An object without an access list gets one built from its mode bits, so the owner, group and
// other rights are kept. Folders also get a default list with the same full entry. Any failure
// stops at that step and leaves strerror text in *error.
bool GrantOn(int fd, const struct stat& st, uid_t uid, std::string* error) {
  List access;
  if (!ReadList(fd, kAccess, &access)) {
    *error = std::strerror(errno);
    return false;
  }
  if (access.empty()) access = FromMode(st.st_mode);
  if (!WriteList(fd, kAccess, WithFullAccess(access, uid))) {
    *error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    List defaults;
    if (!ReadList(fd, kDefault, &defaults)) {
      *error = std::strerror(errno);
      return false;
    }
    // Without a default list, the new one starts from the folder's own owner, group
    // and others (as setfacl does).
    if (defaults.empty()) {
      for (const Entry& e : access)
        if (e.tag == UserObj || e.tag == GroupObj || e.tag == Other) defaults.push_back(e);
    }
    if (!WriteList(fd, kDefault, WithFullAccess(defaults, uid))) {
      *error = std::strerror(errno);
      return false;
    }
  }
  return true;
}

template <typename Visit>
bool ForEachEntry(int dirFd, const Visit& visit) {
  // fdopendir takes over the descriptor it is given, and closedir closes it, so a duplicate is
  // used to keep the caller's dirFd open. The duplicate shares the file offset, which is why the
  // stream is rewound.
  const int copy = dup(dirFd);
  if (copy < 0) return false;
  DIR* dir = fdopendir(copy);
  if (!dir) {
    close(copy);
    return false;
  }
  rewinddir(dir);
  // All names are read and the stream is closed before any visit, so recursion never holds more
  // than one stream open. Sorting gives a fixed visiting order.
  std::vector<std::string> names;
  while (const dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    names.emplace_back(d->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (!visit(name)) return false;
  return true;
}

// Counts every name, including links and special files, because GrantBelow reports progress for
// each of them too. A folder that cannot be read or opened adds nothing.
long CountBelow(int dirFd) {
  long total = 0;
  ForEachEntry(dirFd, [&](const std::string& name) {
    ++total;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
      const int fd = OpenEntry(dirFd, name.c_str(), &st);
      if (fd >= 0) {
        total += CountBelow(fd);
        close(fd);
      }
    }
    return true;
  });
  return total;
}

// Grants on every entry below dirFd; false once an abort was requested.
bool GrantBelow(int dirFd, const std::string& path, uid_t uid, const Progress& progress, Outcome* outcome) {
  return ForEachEntry(dirFd, [&](const std::string& name) {
    const std::string full = path + "/" + name;
    struct stat st {};
    const int fd = OpenEntry(dirFd, name.c_str(), &st);
    if (fd >= 0) {
      std::string error;
      if (!GrantOn(fd, st, uid, &error)) {
        outcome->allDone = false;
        if (outcome->error.empty()) outcome->error = full + ": " + error;
      } else if (S_ISDIR(st.st_mode) && !GrantBelow(fd, full, uid, progress, outcome)) {
        close(fd);
        return false;
      }
      close(fd);
    }
    // Links, sockets, FIFOs and devices are left as they are.
    if (progress && !progress(full)) {
      outcome->aborted = true;
      return false;
    }
    return true;
  });
}

}  // namespace

List FromMode(mode_t mode) {
  // For example, mode 0754 gives owner 7, group 5 and other 4.
  return {{UserObj, static_cast<uint16_t>((mode >> 6) & 7), kUndefinedId},
          {GroupObj, static_cast<uint16_t>((mode >> 3) & 7), kUndefinedId},
          {Other, static_cast<uint16_t>(mode & 7), kUndefinedId}};
}

// Removes any existing entry for uid and the old mask, then adds a rwx entry for uid. The mask is
// rebuilt as the union of named user, owning group and named group rights. For example, owner rw-,
// group r--, mask r-- and other --- become owner rw-, user uid rwx, group r--, mask rwx and other
// ---. The list is then sorted by tag, and by id within a tag.
List WithFullAccess(List list, uid_t uid) {
  std::erase_if(list, [uid](const Entry& e) { return (e.tag == User && e.id == uid) || e.tag == Mask; });
  list.push_back({User, 7, static_cast<uint32_t>(uid)});
  uint16_t mask = 0;
  for (const Entry& e : list)
    if (e.tag == User || e.tag == GroupObj || e.tag == Group) mask |= e.perm;
  list.push_back({Mask, mask, kUndefinedId});
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
  });
  return list;
}

std::string Encode(const List& list) {
  std::string out;
  // The layout is a 4-byte version, then 8 bytes per entry: tag 2, perm 2, id 4. Two entries take
  // 20 bytes.
  PutLe(out, kVersion, 4);
  for (const Entry& e : list) {
    PutLe(out, e.tag, 2);
    PutLe(out, e.perm, 2);
    PutLe(out, (e.tag == User || e.tag == Group) ? e.id : kUndefinedId, 4);
  }
  return out;
}

bool Decode(const std::string& bytes, List* list) {
  list->clear();
  // The size must be 4 + 8n: 20 bytes decodes as 2 entries, 21 is rejected, and a bare 4-byte
  // header gives an empty list.
  if (bytes.size() < 4 || (bytes.size() - 4) % 8 != 0 || GetLe(bytes, 0, 4) != kVersion) return false;
  for (size_t at = 4; at < bytes.size(); at += 8)
    list->push_back({static_cast<uint16_t>(GetLe(bytes, at, 2)), static_cast<uint16_t>(GetLe(bytes, at + 2, 2)),
                     GetLe(bytes, at + 4, 4)});
  return true;
}

std::string EntryText(const Entry& e) {
  // Bits 4, 2 and 1 are r, w and x, so perm 5 prints "r-x". Named groups are shown by number.
  std::string perms = {(e.perm & 4) ? 'r' : '-', (e.perm & 2) ? 'w' : '-', (e.perm & 1) ? 'x' : '-'};
  switch (e.tag) {
    case UserObj: return "user::" + perms;
    case User: return "user:" + UserName(e.id) + ":" + perms;
    case GroupObj: return "group::" + perms;
    case Group: return "group:" + std::to_string(e.id) + ":" + perms;
    case Mask: return "mask::" + perms;
    case Other: return "other::" + perms;
    default: return "?";
  }
}

int OpenNoFollow(const std::string& path, int* parent, std::string* name) {
  *parent = -1;
  // Only absolute paths are taken, and "." or ".." components are refused. Empty components from
  // repeated or trailing slashes are skipped, so "/a//b/" becomes a and b.
  if (path.empty() || path[0] != '/') {
    errno = EINVAL;
    return -1;
  }
  std::vector<std::string> parts;
  size_t start = 1;
  // The <= lets the text after the last slash become the final component.
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, slash - start);
    if (part == "." || part == "..") {
      errno = EINVAL;
      return -1;
    }
    if (!part.empty()) parts.push_back(std::move(part));
    start = slash + 1;
  }
  int dirFd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return -1;
  // For "/" itself, the returned descriptor and *parent are two separate opens of the root, so the
  // caller closes both as in every other case.
  if (parts.empty()) {
    *name = "/";
    *parent = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return dirFd;
  }
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    // Each folder on the way is opened as a directory without following a link, so a linked
    // component fails the whole walk.
    const int next = openat(dirFd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved because close may change it.
    const int saved = errno;
    close(dirFd);
    if (next < 0) {
      errno = saved;
      return -1;
    }
    dirFd = next;
  }
  struct stat st {};
  const int fd = OpenEntry(dirFd, parts.back().c_str(), &st);
  if (fd < 0) {
    const int saved = errno;
    close(dirFd);
    errno = saved;
    return -1;
  }
  *parent = dirFd;
  *name = parts.back();
  return fd;
}

State ReadState(const std::string& path, uid_t uid) {
  State state;
  int parent = -1;
  std::string name;
  const int fd = OpenNoFollow(path, &parent, &name);
  // A path that cannot be opened returns the default State unchanged.
  if (fd < 0) return state;
  struct stat st {};
  fstat(fd, &st);
  state.kind = S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
  state.owner = st.st_uid;
  if (!ReadList(fd, kAccess, &state.access)) {
    state.kind = Kind::NotAvailable;
  } else {
    if (state.access.empty()) state.access = FromMode(st.st_mode);
    // An error reading the default list is ignored here; the list just stays empty.
    if (state.kind == Kind::Folder) ReadList(fd, kDefault, &state.defaults);
    // A later matching entry replaces an earlier one, so when the user is the owner and also has a
    // named entry, whichever comes later in the list is shown.
    for (const Entry& e : state.access) {
      if (e.tag == UserObj && st.st_uid == uid) state.entry = EntryText(e);
      if (e.tag == User && e.id == uid) state.entry = EntryText(e);
    }
  }
  close(fd);
  close(parent);
  return state;
}

std::string StateText(const std::string& path, const State& state) {
  // Output is a "# file" and "# owner" header, then the access entries, then each default entry
  // prefixed with "default:".
  std::string text = "# file: " + path + "\n# owner: " + UserName(state.owner) + "\n";
  for (const Entry& e : state.access) text += EntryText(e) + "\n";
  for (const Entry& e : state.defaults) text += "default:" + EntryText(e) + "\n";
  return text;
}

long CountEntries(const std::string& path) {
  int parent = -1;
  std::string name;
  const int fd = OpenNoFollow(path, &parent, &name);
  if (fd < 0) return 0;
  struct stat st {};
  // Files, and paths that cannot be opened, count as 0; the object itself is never counted.
  const long total = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? CountBelow(fd) : 0;
  close(fd);
  close(parent);
  return total;
}

Outcome GrantFullAccess(const std::string& path, uid_t uid, const Progress& progress) {
  Outcome outcome;
  int parent = -1;
  std::string name;
  const int fd = OpenNoFollow(path, &parent, &name);
  if (fd < 0) {
    outcome.error = path + ": " + std::strerror(errno);
    return outcome;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !GrantOn(fd, st, uid, &outcome.error)) {
    // A failed fstat leaves the error empty, so the errno text is used.
    if (outcome.error.empty()) outcome.error = std::strerror(errno);
    outcome.error = path + ": " + outcome.error;
  } else {
    // objectDone and allDone become true only once the object's own grant has succeeded;
    // GrantBelow can then clear allDone.
    outcome.objectDone = true;
    outcome.allDone = true;
    // The root is passed as an empty prefix so children become "/name" rather than "//name".
    if (S_ISDIR(st.st_mode)) GrantBelow(fd, path == "/" ? std::string() : path, uid, progress, &outcome);
    if (outcome.aborted) outcome.allDone = false;
  }
  close(fd);
  close(parent);
  return outcome;
}

}  // namespace Acl
