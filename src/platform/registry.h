#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;
struct TRegistryIndexNode;

// A key of the per-user registry: a path of key names. Any text is a valid key name
// except the empty text; a name may hold "/" or "\" (it is one component, never split).
class TRegistryKey {
 public:
  TRegistryKey() = default;
  // A path such as "\Software\Brambleway\SQL\Sessions": split at "\" and "/", empty
  // parts dropped. For fixed paths of the program; names from users go through Child.
  static TRegistryKey FromPath(const QString& path);

  // This key's subkey with exactly this name.
  TRegistryKey Child(const QString& name) const;
  TRegistryKey Parent() const;

  const QStringList& Names() const { return m_names; }
  QString Name() const { return m_names.isEmpty() ? QString() : m_names.last(); }
  bool IsRoot() const { return m_names.isEmpty(); }
  // False when a name is empty.
  bool IsValid() const;
  // "\Software\Brambleway" for messages.
  QString Display() const;

 private:
  QStringList m_names;
};

// Outcome of a write: the file is flushed before it returns.
struct TRegistryStatus {
  bool ok = true;
  QString error;
  explicit operator bool() const { return ok; }
};

// One value to write; see TRegistry::WriteValues.
struct TRegistryValue {
  enum class Type { String, Integer, Boolean };
  QString name;
  Type type = Type::String;
  QString text;
  int number = 0;

  static TRegistryValue String(const QString& name, const QString& value) { return {name, Type::String, value, 0}; }
  static TRegistryValue Integer(const QString& name, int value) { return {name, Type::Integer, QString(), value}; }
  static TRegistryValue Boolean(const QString& name, bool value) {
    return {name, Type::Boolean, QString(), value ? 1 : 0};
  }
};

// The registry layer: keys and typed values in one ini file (by default
// TDataFolders::RegistryFile()), behaving like the per-user registry of the desktop the
// program was first written for. Key and value names match without regard to letter
// case and keep the spelling they were created with; subkeys enumerate in
// case-insensitive alphabetical order. Each name is stored in an escaped form of our own
// ("%" "/" "\" as %25 %2F %5C), so QSettings never splits it at a separator or folds it.
// Values are text in the file: an integer is a decimal number, a boolean an integer
// (1/0); a value whose text does not fit the type asked for reads as the default.
// Writes are flushed at once and report failures as values. Short-lived: create one
// per operation on the stack.
class TRegistry {
 public:
  explicit TRegistry(const QString& file = QString());
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  QString FileName() const;

  bool KeyExists(const TRegistryKey& key) const;
  // The key's own name as stored (its letter case), or the name asked for when missing.
  QString StoredName(const TRegistryKey& key) const;
  // Names of the subkeys, case-insensitive alphabetical.
  QStringList SubKeys(const TRegistryKey& key) const;
  QStringList ValueNames(const TRegistryKey& key) const;
  bool ValueExists(const TRegistryKey& key, const QString& name) const;
  // Several values of one key as text, in the order of 'names': nothing for a value
  // that is missing or not text. One lookup of the key for all of them.
  QList<std::optional<QString>> ReadTexts(const TRegistryKey& key, const QStringList& names) const;
  // The same for every subkey of a key, in SubKeys order: each subkey's name with its texts.
  QList<std::pair<QString, QList<std::optional<QString>>>> ReadSubKeyTexts(const TRegistryKey& key,
                                                                           const QStringList& names) const;

  QString ReadString(const TRegistryKey& key, const QString& name, const QString& fallback = QString()) const;
  int ReadInteger(const TRegistryKey& key, const QString& name, int fallback = 0) const;
  bool ReadBool(const TRegistryKey& key, const QString& name, bool fallback = false) const;

  TRegistryStatus CreateKey(const TRegistryKey& key);
  TRegistryStatus WriteString(const TRegistryKey& key, const QString& name, const QString& value);
  TRegistryStatus WriteInteger(const TRegistryKey& key, const QString& name, int value);
  TRegistryStatus WriteBool(const TRegistryKey& key, const QString& name, bool value);
  // Writes several values in order with one flush (the key is created when missing).
  // With replaceKey the key's former values and subkeys are dropped in the same flush,
  // so the file holds either the old key or the new one, never a mix.
  TRegistryStatus WriteValues(const TRegistryKey& key, const QList<TRegistryValue>& values, bool replaceKey = false);
  TRegistryStatus DeleteValue(const TRegistryKey& key, const QString& name);
  // Deletes the key with its values and subkeys; deleting a missing key succeeds.
  TRegistryStatus DeleteKey(const TRegistryKey& key);
  // Copies the key with its values and subkeys to a new sibling name, flushes, then
  // removes the old key and flushes again. Refused when another key of that name exists
  // (a change of letter case only is a rename of the same key).
  TRegistryStatus RenameKey(const TRegistryKey& key, const QString& newName);

 private:
  QStringList ChildNames(const TRegistryKey& key, bool subKeys) const;
  // The QSettings group of a key: stored spellings where they exist, else escaped names.
  QString GroupOf(const TRegistryKey& key, bool* exists = nullptr, const TRegistryIndexNode** node = nullptr) const;
  QString EntryOf(const QString& group, const QString& name) const;
  QVariant RawValue(const TRegistryKey& key, const QString& name, bool* found) const;
  TRegistryStatus Flush(const QString& what);
  void MarkKeyIfEmpty(const QString& group);
  bool GroupHasContent(const QString& group) const;

  // The file's groups and value names, shared by every TRegistry of the process.
  std::shared_ptr<const TRegistryIndexNode> Index() const;
  // After every change made through this object: the index is built again.
  void Changed();

  // The file's QSettings, made on first use (Qs()).
  QSettings& Qs() const;
  QString m_file;
  mutable std::shared_ptr<QSettings> m_settings;
  mutable std::shared_ptr<const TRegistryIndexNode> m_index;
  mutable quint64 m_indexGeneration = 0;
  struct TGroupInfo {
    QString group;
    bool exists = false;
    const TRegistryIndexNode* node = nullptr;  // in m_index; nullptr when not in the file
  };
  mutable QHash<QString, TGroupInfo> m_groups;  // key path -> group
};

// The escaped form of one key or value name, and back; exposed for tests.
QString EscapeRegistryName(const QString& name);
QString UnescapeRegistryName(const QString& stored);
