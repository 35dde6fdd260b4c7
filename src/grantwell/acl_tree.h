#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// POSIX access lists of grantwell, read and written as the kernel's extended attributes
// ("system.posix_acl_access", "system.posix_acl_default"), and the walk that gives one
// user full access to a file or a folder tree. Every object is opened relative to its
// parent folder without following symbolic links, so a link planted in the tree never
// leads the walk (or the grant) outside it.
namespace Acl {

enum Tag : uint16_t { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };

struct Entry {
  uint16_t tag = 0;
  uint16_t perm = 0;  // 4 read, 2 write, 1 execute
  uint32_t id = 0;    // user or group id for User and Group entries
  bool operator==(const Entry&) const = default;
};
using List = std::vector<Entry>;

// The list a mode stands for (owner, group, others).
List FromMode(mode_t mode);
// The list with the user's own entry set to rwx: earlier entries of that user go, the
// mask becomes the union of the group class, the order is the kernel's.
List WithFullAccess(List list, uid_t uid);
// Extended-attribute bytes and back; false for bytes of another format.
std::string Encode(const List& list);
bool Decode(const std::string& bytes, List* list);
// "user::rwx", "user:alice:rwx", ... as getfacl writes them.
std::string EntryText(const Entry& entry);

// What the walk found at a path.
enum class Kind { NotFound, File, Folder, NotAvailable };

// The invoking user's view of one object.
struct State {
  Kind kind = Kind::NotFound;
  uid_t owner = 0;
  std::string entry;  // the user's entry ("user::rwx" as owner, "user:name:rwx"), empty when none
  List access;        // the access list (from the mode when it has none)
  List defaults;      // a folder's default list (empty when it has none)
};

// The state as getfacl shows it ("# owner: ...", the entries, "default:" entries).
std::string StateText(const std::string& path, const State& state);

// Opens path (absolute, without "." or ".." parts) component by component from "/",
// following no symbolic link; -1 with errno when that fails. The folder holding the
// object and the object's name come back in *parent (to close) and *name.
int OpenNoFollow(const std::string& path, int* parent, std::string* name);

// Reads the state of path for uid.
State ReadState(const std::string& path, uid_t uid);

// Progress of an update: called after each entry below the start (with its path);
// returning false requests an abort.
using Progress = std::function<bool(const std::string& path)>;

struct Outcome {
  bool objectDone = false;  // the start object itself got the entry
  bool allDone = false;     // and every object below it
  bool aborted = false;
  std::string error;        // the first failure
};

// Entries below path (files, folders, links and the rest; never into a linked folder).
long CountEntries(const std::string& path);
// Gives uid rwx on path and everything below it (folders also as a default entry, so
// what is created in them later inherits it). Links are skipped, never followed.
Outcome GrantFullAccess(const std::string& path, uid_t uid, const Progress& progress);

}  // namespace Acl
