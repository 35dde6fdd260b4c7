#include "platform/registry.h"

#include <sys/stat.h>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/data_folders.h"

namespace {

// Entry that keeps a key without values in existence. The escaped names of real values
// never hold a "%" that is not followed by 25, 2F or 5C, so it cannot collide.
const QString kKeyMarker = QStringLiteral("%key");

QString Join(const QString& group, const QString& entry) {
  return group.isEmpty() ? entry : group + QLatin1Char('/') + entry;
}

bool LessCaseInsensitive(const QString& a, const QString& b) {
  const int c = a.compare(b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

// What the file holds, as a tree of groups with their value names. QSettings answers
// childGroups()/childKeys() by walking every entry of the file, so looking a key up level
// by level cost a pass over the whole file per level and value: with a thousand profiles
// start-up took tens of seconds. The index is made once per file state and shared by
// every TRegistry of the process; a write here, or a change of the file's time or size
// by another process, makes it be built again.
}  // namespace

// A value name of a group, with where the file holds its text when that text is plain
// (see PlainIniValue): such values are read without asking QSettings, which parses a
// whole section for its first value.
struct TIndexedKey {
  QString stored;            // as QSettings names it (escaped)
  QString fold;              // folded plain name; empty for the key marker
  qsizetype valueFrom = -1;  // in the node's text; -1 when QSettings must read it
  qsizetype valueLength = 0;
  int nextSameFold = -1;  // the next key of the same fold, when the node is hashed
};

struct TRegistryIndexNode {
  QStringList groups;                                            // stored (escaped) names, in QSettings' order
  QHash<QString, std::shared_ptr<TRegistryIndexNode>> children;  // by stored name
  QHash<QString, QStringList> groupsByFold;                      // folded plain name -> stored names
  std::vector<TIndexedKey> keys;                                 // in file order, the key marker too
  // Groups hold a dozen values at most, as a rule, and are searched in order; a larger
  // one gets a table from fold to its first key.
  QHash<QString, int> keysByFold;
  QByteArray text;  // the file's text the plain values point into (shared, not copied)

  // The key stored for 'name' (folded 'folded'): of the names that fold alike, the
  // exact spelling first, else the first; nullptr when there is none.
  const TIndexedKey* FindKey(const QString& name, const QString& folded) const {
    const TIndexedKey* first = nullptr;
    const auto exact = [&](const TIndexedKey& k) { return UnescapeRegistryName(k.stored) == name; };
    if (!keysByFold.isEmpty()) {
      for (int i = keysByFold.value(folded, -1); i >= 0; i = keys[size_t(i)].nextSameFold) {
        const TIndexedKey& k = keys[size_t(i)];
        if (!first) first = &k;
        if (exact(k)) return &k;
      }
      return first;
    }
    for (const TIndexedKey& k : keys) {
      if (k.fold != folded) continue;
      if (!first) first = &k;
      if (exact(k)) return &k;
    }
    return first;
  }

  std::optional<QString> PlainText(const TIndexedKey& k) const {
    if (k.valueFrom < 0) return std::nullopt;
    return QString::fromLatin1(text.constData() + k.valueFrom, k.valueLength);
  }
};

namespace {

using TIndexNode = TRegistryIndexNode;

struct TIndexCache {
  QString file;
  qint64 modified = -1;  // nanoseconds
  qint64 size = -1;
  quint64 generation = 0;
  std::shared_ptr<const TIndexNode> root;
};

QMutex g_indexMutex;
TIndexCache g_index;
quint64 g_writeGeneration = 1;

QString Fold(const QString& name) { return name.toCaseFolded(); }

// A name as QSettings writes it into an ini file, decoded: "\\" is a "/", "%XX" and
// "%UXXXX" are characters; anything else stands for itself.
QString IniUnescapedName(QByteArrayView raw) {
  const QString text = QString::fromUtf8(raw);
  if (!raw.contains('%') && !raw.contains('\\')) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\\')) {
      out += QLatin1Char('/');
      ++i;
      continue;
    }
    if (c != QLatin1Char('%') || i == text.size() - 1) {
      out += c;
      ++i;
      continue;
    }
    qsizetype first = i + 1;
    int digits = 2;
    if (text.at(first) == QLatin1Char('U')) {
      ++first;
      digits = 4;
    }
    bool ok = false;
    const ushort code = first + digits <= text.size() ? QStringView(text).mid(first, digits).toUShort(&ok, 16) : 0;
    if (!ok) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    out += QChar(code);
    i = first + digits;
  }
  return out;
}

// A value written by QSettings that is its own text: printable ASCII without quotes,
// escapes, list commas, "@" types or blanks at its ends. Anything else is left to QSettings.
bool PlainIniValue(QByteArrayView raw) {
  if (!raw.isEmpty() && (raw.front() == ' ' || raw.back() == ' ' || raw.front() == '@')) return false;
  for (const char c : raw)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\' || c == ',' || c == ';' || c == '%') return false;
  return true;
}

// The node of a group path below 'node' ("a/b"), made when missing.
TIndexNode* IndexNodeOf(TIndexNode* node, QStringView path) {
  qsizetype from = 0;
  while (from < path.size()) {
    qsizetype to = path.indexOf(QLatin1Char('/'), from);
    if (to < 0) to = path.size();
    const QString part = path.mid(from, to - from).toString();
    auto it = node->children.find(part);
    if (it == node->children.end()) {
      it = node->children.insert(part, std::make_shared<TIndexNode>());
      node->groups << part;
      node->groupsByFold[Fold(UnescapeRegistryName(part))] << part;
    }
    node = it->get();
    from = to + 1;
  }
  return node;
}

constexpr size_t kHashKeysFrom = 16;

// Adds a value name (the last part of a path) to its group's node; 'fold' is its folded
// plain name. 'valueFrom'/'valueLength' locate a plain value in the node's text.
void AddIndexedKey(TIndexNode* node, const QString& key, const QString& fold, qsizetype valueFrom = -1,
                   qsizetype valueLength = 0) {
  if (key == kKeyMarker) {
    if (std::none_of(node->keys.cbegin(), node->keys.cend(), [](const TIndexedKey& k) { return k.fold.isEmpty(); }))
      node->keys.push_back({key, QString()});
    return;
  }
  // QSettings reads the first of repeated names.
  if (const TIndexedKey* same = node->FindKey(UnescapeRegistryName(key), fold); same && same->stored == key) return;
  if (node->keys.empty()) node->keys.reserve(kHashKeysFrom);
  node->keys.push_back({key, fold, valueFrom, valueLength});
  // Links key i into the table, after the keys of the same fold already there.
  const auto hash = [node](int i) {
    const QString& f = node->keys[size_t(i)].fold;
    if (f.isEmpty()) return;  // the key marker is never looked up
    auto it = node->keysByFold.find(f);
    if (it == node->keysByFold.end()) {
      node->keysByFold.insert(f, i);
      return;
    }
    int last = *it;
    while (node->keys[size_t(last)].nextSameFold >= 0) last = node->keys[size_t(last)].nextSameFold;
    node->keys[size_t(last)].nextSameFold = i;
  };
  // The group reaches the size that gets a table: every key so far goes in; later ones
  // one by one.
  if (node->keys.size() == kHashKeysFrom)
    for (int i = 0; i < int(node->keys.size()); ++i) hash(i);
  else if (node->keys.size() > kHashKeysFrom)
    hash(int(node->keys.size()) - 1);
}

// A value name's stored form and fold, made once per distinct name: names repeat from
// group to group ("Host", "Port"...).
struct TNameForms {
  QString stored;
  QString fold;
};

const TNameForms& NameForms(QByteArrayView raw) {
  thread_local QHash<QByteArray, TNameForms> forms;
  const QByteArray probe = QByteArray::fromRawData(raw.data(), raw.size());
  auto it = forms.constFind(probe);
  if (it == forms.cend()) {
    if (forms.size() > 4096) forms.clear();
    QString stored = IniUnescapedName(raw);
    QString fold = Fold(UnescapeRegistryName(stored));
    it = forms.insert(QByteArray(raw.data(), raw.size()), {std::move(stored), std::move(fold)});
  }
  return *it;
}

// The index straight from an ini file QSettings wrote, with the plain values; nothing
// when the file cannot be read (a missing file is empty). Reading the names from the
// text takes a fraction of QSettings::allKeys(), which parses every value and sorts all
// names: with a thousand profiles that was most of start-up.
std::shared_ptr<TIndexNode> IndexFromFile(const QString& file) {
  auto root = std::make_shared<TIndexNode>();
  QFile f(file);
  if (!f.exists()) return root;
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray data = f.readAll();
  TIndexNode* section = root.get();
  section->text = data;
  TIndexNode* lastParent = nullptr;
  QString lastParentPath;
  qsizetype pos = 0;
  while (pos < data.size()) {
    qsizetype end = data.indexOf('\n', pos);
    if (end < 0) end = data.size();
    QByteArrayView line = QByteArrayView(data).sliced(pos, end - pos).trimmed();
    pos = end + 1;
    if (line.isEmpty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const qsizetype close = line.indexOf(']');
      const QByteArrayView raw = line.sliced(1, close < 0 ? line.size() - 1 : close - 1);
      if (raw.compare("general", Qt::CaseInsensitive) == 0)
        section = root.get();
      else if (raw.compare("%general", Qt::CaseInsensitive) == 0)
        section = IndexNodeOf(root.get(), u"General");
      else {
        // Sections come in runs under one parent (a thousand profiles under "Sessions"):
        // the parent found for the last one is reused.
        const QString path = IniUnescapedName(raw);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QStringView parentPath = QStringView(path).left(qMax<qsizetype>(slash, 0));
        if (!lastParent || parentPath != lastParentPath) {
          lastParentPath = parentPath.toString();
          lastParent = IndexNodeOf(root.get(), lastParentPath);
        }
        section = IndexNodeOf(lastParent, QStringView(path).mid(slash + 1));
      }
      if (section->text.isNull()) section->text = data;
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    const QByteArrayView rawKey = (equals < 0 ? line : line.first(equals)).trimmed();
    if (rawKey.isEmpty()) continue;
    const TNameForms& name = NameForms(rawKey);
    const QByteArrayView value = equals < 0 ? QByteArrayView() : line.sliced(equals + 1).trimmed();
    const qsizetype valueFrom = PlainIniValue(value) ? value.data() - data.constData() : -1;
    // A name holding "/" names a value of a subgroup.
    const qsizetype slash = name.stored.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
      AddIndexedKey(section, name.stored, name.fold, valueFrom, value.size());
    } else {
      TIndexNode* sub = IndexNodeOf(section, QStringView(name.stored).left(slash));
      if (sub->text.isNull()) sub->text = data;
      const QString last = name.stored.mid(slash + 1);
      AddIndexedKey(sub, last, Fold(UnescapeRegistryName(last)), valueFrom, value.size());
    }
  }
  return root;
}

std::shared_ptr<const TIndexNode> BuildIndex(const QString& file, const std::function<QSettings&()>& settings) {
  if (auto fromFile = IndexFromFile(file)) return fromFile;
  auto root = std::make_shared<TIndexNode>();
  for (const QString& entry : settings().allKeys()) {
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    TIndexNode* node = slash < 0 ? root.get() : IndexNodeOf(root.get(), QStringView(entry).left(slash));
    const QString last = entry.mid(slash + 1);
    AddIndexedKey(node, last, Fold(UnescapeRegistryName(last)));
  }
  return root;
}

// Of the stored names that fold to 'name', the exact spelling first, else the first.
QString FindIndexed(const QHash<QString, QStringList>& byFold, const QString& name, const QString& folded) {
  const auto it = byFold.constFind(folded);
  if (it == byFold.cend()) return QString();
  for (const QString& s : *it)
    if (UnescapeRegistryName(s) == name) return s;
  return it->first();
}

QString FindIndexed(const QHash<QString, QStringList>& byFold, const QString& name) {
  return FindIndexed(byFold, name, Fold(name));
}

// The text of a stored value. The file holds text only, but QSettings hands back what
// another QSettings of this process set (a number, a boolean) until it rereads the file.
QString ValueText(const QVariant& value, bool* isText) {
  *isText = true;
  switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: return value.toString();
    case QMetaType::QStringList:
      // A hand-written "a,b" comes back from QSettings as a list; it is still the text.
      return value.toStringList().join(QLatin1Char(','));
    default: *isText = false; return QString();
  }
}

}  // namespace

QString EscapeRegistryName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    if (c == QLatin1Char('%'))
      out += QLatin1String("%25");
    else if (c == QLatin1Char('/'))
      out += QLatin1String("%2F");
    else if (c == QLatin1Char('\\'))
      out += QLatin1String("%5C");
    else
      out += c;
  }
  return out;
}

QString UnescapeRegistryName(const QString& stored) {
  // Most names hold no escape at all: they come back as they are, without a copy.
  if (!stored.contains(QLatin1Char('%'))) return stored;
  QString out;
  out.reserve(stored.size());
  for (int i = 0; i < stored.size(); ++i) {
    if (stored[i] == QLatin1Char('%') && i + 2 < stored.size()) {
      const QStringView code = QStringView(stored).mid(i + 1, 2);
      if (code.compare(QLatin1String("25"), Qt::CaseInsensitive) == 0) {
        out += QLatin1Char('%');
        i += 2;
        continue;
      }
      if (code.compare(QLatin1String("2F"), Qt::CaseInsensitive) == 0) {
        out += QLatin1Char('/');
        i += 2;
        continue;
      }
      if (code.compare(QLatin1String("5C"), Qt::CaseInsensitive) == 0) {
        out += QLatin1Char('\\');
        i += 2;
        continue;
      }
    }
    out += stored[i];
  }
  return out;
}

TRegistryKey TRegistryKey::FromPath(const QString& path) {
  TRegistryKey key;
  QString part;
  for (const QChar c : path) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('/')) {
      if (!part.isEmpty()) key.m_names << part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.isEmpty()) key.m_names << part;
  return key;
}

TRegistryKey TRegistryKey::Child(const QString& name) const {
  TRegistryKey key = *this;
  key.m_names << name;
  return key;
}

TRegistryKey TRegistryKey::Parent() const {
  TRegistryKey key = *this;
  if (!key.m_names.isEmpty()) key.m_names.removeLast();
  return key;
}

bool TRegistryKey::IsValid() const {
  return std::none_of(m_names.cbegin(), m_names.cend(), [](const QString& n) { return n.isEmpty(); });
}

QString TRegistryKey::Display() const { return QLatin1Char('\\') + m_names.join(QLatin1Char('\\')); }

static std::shared_ptr<QSettings> ExistingSharedSettings(const QString& file);

std::shared_ptr<const TRegistryIndexNode> TRegistry::Index() const {
  QMutexLocker lock(&g_indexMutex);
  if (m_index && m_indexGeneration == g_writeGeneration) return m_index;
  // A plain stat: every registry object checks the file once, thousands at start-up.
  struct stat st {};
  const bool exists = ::stat(QFile::encodeName(m_file).constData(), &st) == 0;
  const qint64 modified = exists ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
  const qint64 size = exists ? qint64(st.st_size) : -1;
  if (!g_index.root || g_index.generation != g_writeGeneration || g_index.file != m_file ||
      g_index.modified != modified || g_index.size != size) {
    // Another process may have changed the file since it was last read.
    // (A QSettings made later reads the file as it is then.)
    if (const std::shared_ptr<QSettings> made = ExistingSharedSettings(m_file)) made->sync();
    g_index.root = BuildIndex(m_file, [this]() -> QSettings& { return Qs(); });
    g_index.file = m_file;
    g_index.modified = modified;
    g_index.size = size;
    g_index.generation = g_writeGeneration;
  }
  m_index = g_index.root;
  m_indexGeneration = g_writeGeneration;
  m_groups.clear();
  return m_index;
}

void TRegistry::Changed() {
  QMutexLocker lock(&g_indexMutex);
  ++g_writeGeneration;
  m_index.reset();
  m_groups.clear();
}

// The index node of a group ("" is the root); nullptr when the file has no such group.
static const TRegistryIndexNode* NodeOf(const TRegistryIndexNode* root, const QString& group) {
  if (group.isEmpty()) return root;
  const TRegistryIndexNode* node = root;
  qsizetype from = 0;
  while (from <= group.size()) {
    qsizetype to = group.indexOf(QLatin1Char('/'), from);
    if (to < 0) to = group.size();
    const auto it = node->children.constFind(group.mid(from, to - from));
    if (it == node->children.cend()) return nullptr;
    node = it->get();
    from = to + 1;
  }
  return node;
}

// One QSettings per file and thread, kept for the life of the program: making one reads
// the file again, and a registry object is made for every single operation. It is made
// when first needed: reads of plain values come from the index alone.
static QHash<QString, std::shared_ptr<QSettings>>& SharedSettingsByFile() {
  thread_local QHash<QString, std::shared_ptr<QSettings>> settings;
  return settings;
}

static std::shared_ptr<QSettings> SharedSettings(const QString& file) {
  std::shared_ptr<QSettings>& s = SharedSettingsByFile()[file];
  if (!s) s = std::make_shared<QSettings>(file, QSettings::IniFormat);
  return s;
}

static std::shared_ptr<QSettings> ExistingSharedSettings(const QString& file) {
  return SharedSettingsByFile().value(file);
}

TRegistry::TRegistry(const QString& file) : m_file(file.isEmpty() ? TDataFolders::RegistryFile() : file) {}

TRegistry::~TRegistry() = default;

QSettings& TRegistry::Qs() const {
  if (!m_settings) m_settings = SharedSettings(m_file);
  return *m_settings;
}

QString TRegistry::FileName() const { return m_file; }

QString TRegistry::GroupOf(const TRegistryKey& key, bool* exists, const TRegistryIndexNode** nodeOut) const {
  const auto index = Index();
  // A profile's values are read one by one from the same key: resolve its path once.
  const QString path = key.Names().join(QChar(0));
  const auto cached = m_groups.constFind(path);
  if (cached != m_groups.cend()) {
    if (exists) *exists = cached->exists;
    if (nodeOut) *nodeOut = cached->node;
    return cached->group;
  }
  const TRegistryIndexNode* node = index.get();
  QString group;
  bool found = true;
  for (const QString& name : key.Names()) {
    QString stored;
    if (found) {
      stored = FindIndexed(node->groupsByFold, name);
      if (!stored.isEmpty()) node = node->children.value(stored).get();
    }
    if (stored.isEmpty()) {
      found = false;
      stored = EscapeRegistryName(name);
    }
    group = Join(group, stored);
  }
  const bool present = found && (key.IsRoot() || (node && (!node->keys.empty() || !node->groups.isEmpty())));
  m_groups.insert(path, {group, present, found ? node : nullptr});
  if (exists) *exists = present;
  if (nodeOut) *nodeOut = found ? node : nullptr;
  return group;
}

bool TRegistry::GroupHasContent(const QString& group) const {
  const auto index = Index();
  const TRegistryIndexNode* node = NodeOf(index.get(), group);
  return node && (!node->keys.empty() || !node->groups.isEmpty());
}

QString TRegistry::EntryOf(const QString& group, const QString& name) const {
  const auto index = Index();
  const TRegistryIndexNode* node = NodeOf(index.get(), group);
  const TIndexedKey* stored = node ? node->FindKey(name, Fold(name)) : nullptr;
  return stored ? stored->stored : EscapeRegistryName(name);
}

bool TRegistry::KeyExists(const TRegistryKey& key) const {
  if (!key.IsValid()) return false;
  bool exists = false;
  GroupOf(key, &exists);
  return exists;
}

QString TRegistry::StoredName(const TRegistryKey& key) const {
  if (key.IsRoot() || !key.IsValid()) return key.Name();
  bool exists = false;
  const QString group = GroupOf(key, &exists);
  return exists ? UnescapeRegistryName(group.section(QLatin1Char('/'), -1)) : key.Name();
}

// The names of a key's subkeys (groups) or values, unescaped, in the registry's
// case-insensitive order.
QStringList TRegistry::ChildNames(const TRegistryKey& key, bool subKeys) const {
  if (!key.IsValid()) return {};
  bool exists = false;
  const QString group = GroupOf(key, &exists);
  if (!exists) return {};
  const auto index = Index();
  const TRegistryIndexNode* node = NodeOf(index.get(), group);
  if (!node) return {};
  QStringList names;
  if (subKeys) {
    names.reserve(node->groups.size());
    for (const QString& s : node->groups) names << UnescapeRegistryName(s);
  } else {
    names.reserve(qsizetype(node->keys.size()));
    for (const TIndexedKey& k : node->keys)
      if (!k.fold.isEmpty()) names << UnescapeRegistryName(k.stored);
  }
  std::sort(names.begin(), names.end(), LessCaseInsensitive);
  return names;
}

QStringList TRegistry::SubKeys(const TRegistryKey& key) const { return ChildNames(key, true); }

QStringList TRegistry::ValueNames(const TRegistryKey& key) const { return ChildNames(key, false); }

QVariant TRegistry::RawValue(const TRegistryKey& key, const QString& name, bool* found) const {
  *found = false;
  if (!key.IsValid() || name.isEmpty()) return {};
  bool exists = false;
  const TRegistryIndexNode* node = nullptr;
  const QString group = GroupOf(key, &exists, &node);
  if (!exists) return {};
  // The index knows whether the value is there; only a present one is asked of QSettings.
  const TIndexedKey* stored = node ? node->FindKey(name, Fold(name)) : nullptr;
  if (!stored) return {};
  *found = true;
  if (auto plain = node->PlainText(*stored)) return *plain;
  return Qs().value(Join(group, stored->stored));
}

QList<std::optional<QString>> TRegistry::ReadTexts(const TRegistryKey& key, const QStringList& names) const {
  QList<std::optional<QString>> texts(names.size());
  if (!key.IsValid()) return texts;
  bool exists = false;
  const TRegistryIndexNode* node = nullptr;
  const QString group = GroupOf(key, &exists, &node);
  if (!exists || !node) return texts;
  for (int i = 0; i < names.size(); ++i) {
    const TIndexedKey* stored = names[i].isEmpty() ? nullptr : node->FindKey(names[i], Fold(names[i]));
    if (!stored) continue;
    if (auto plain = node->PlainText(*stored)) {
      texts[i] = std::move(plain);
      continue;
    }
    bool isText = false;
    const QString text = ValueText(Qs().value(Join(group, stored->stored)), &isText);
    if (isText) texts[i] = text;
  }
  return texts;
}

QList<std::pair<QString, QList<std::optional<QString>>>> TRegistry::ReadSubKeyTexts(const TRegistryKey& key,
                                                                                    const QStringList& names) const {
  QList<std::pair<QString, QList<std::optional<QString>>>> rows;
  if (!key.IsValid()) return rows;
  bool exists = false;
  const TRegistryIndexNode* node = nullptr;
  const QString group = GroupOf(key, &exists, &node);
  if (!exists || !node) return rows;
  QStringList folded;
  for (const QString& name : names) folded << Fold(name);
  // In SubKeys order: the names sorted once, by their folded form, before any value is read.
  struct TSubKey {
    QString name;
    QString fold;
    QString stored;
  };
  std::vector<TSubKey> subKeys;
  subKeys.reserve(node->groups.size());
  for (const QString& stored : node->groups) {
    QString name = UnescapeRegistryName(stored);
    QString fold = Fold(name);
    subKeys.push_back({std::move(name), std::move(fold), stored});
  }
  std::sort(subKeys.begin(), subKeys.end(),
            [](const TSubKey& a, const TSubKey& b) { return a.fold != b.fold ? a.fold < b.fold : a.name < b.name; });
  rows.reserve(static_cast<qsizetype>(subKeys.size()));
  for (const TSubKey& subKey : subKeys) {
    const QString& stored = subKey.stored;
    const TRegistryIndexNode* child = node->children.value(stored).get();
    if (!child) continue;
    QList<std::optional<QString>> texts(names.size());
    const QString childGroup = Join(group, stored);
    for (int i = 0; i < names.size(); ++i) {
      const TIndexedKey* entry = names[i].isEmpty() ? nullptr : child->FindKey(names[i], folded[i]);
      if (!entry) continue;
      if (auto plain = child->PlainText(*entry)) {
        texts[i] = std::move(plain);
        continue;
      }
      bool isText = false;
      const QString text = ValueText(Qs().value(Join(childGroup, entry->stored)), &isText);
      if (isText) texts[i] = text;
    }
    rows.append({subKey.name, std::move(texts)});
  }
  return rows;
}

bool TRegistry::ValueExists(const TRegistryKey& key, const QString& name) const {
  bool found = false;
  RawValue(key, name, &found);
  return found;
}

QString TRegistry::ReadString(const TRegistryKey& key, const QString& name, const QString& fallback) const {
  bool found = false;
  const QVariant value = RawValue(key, name, &found);
  bool isText = false;
  const QString text = found ? ValueText(value, &isText) : QString();
  return isText ? text : fallback;
}

int TRegistry::ReadInteger(const TRegistryKey& key, const QString& name, int fallback) const {
  bool found = false;
  const QVariant value = RawValue(key, name, &found);
  bool isText = false;
  const QString text = found ? ValueText(value, &isText) : QString();
  if (!isText) return fallback;
  bool ok = false;
  const int n = text.trimmed().toInt(&ok, 10);
  return ok ? n : fallback;
}

bool TRegistry::ReadBool(const TRegistryKey& key, const QString& name, bool fallback) const {
  bool found = false;
  const QVariant value = RawValue(key, name, &found);
  bool isText = false;
  const QString text = found ? ValueText(value, &isText).trimmed() : QString();
  if (!isText) return fallback;
  bool ok = false;
  const int n = text.toInt(&ok, 10);
  if (ok) return n != 0;
  // QSettings itself writes booleans as words; such a file is still understood.
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  return fallback;
}

TRegistryStatus TRegistry::Flush(const QString& what) {
  Qs().sync();
  // sync() also takes in what other processes wrote meanwhile.
  Changed();
  if (Qs().status() == QSettings::NoError) return {};
  return {false, QStringLiteral("Cannot %1 in %2").arg(what, Qs().fileName())};
}

void TRegistry::MarkKeyIfEmpty(const QString& group) {
  if (group.isEmpty() || GroupHasContent(group)) return;
  Qs().setValue(Join(group, kKeyMarker), QString());
  Changed();
}

TRegistryStatus TRegistry::CreateKey(const TRegistryKey& key) {
  if (!key.IsValid()) return {false, QStringLiteral("A key name cannot be empty")};
  bool exists = false;
  const QString group = GroupOf(key, &exists);
  if (exists) return {};
  MarkKeyIfEmpty(group);
  return Flush(QStringLiteral("create the key %1").arg(key.Display()));
}

TRegistryStatus TRegistry::WriteString(const TRegistryKey& key, const QString& name, const QString& value) {
  return WriteValues(key, {TRegistryValue::String(name, value)});
}

TRegistryStatus TRegistry::WriteInteger(const TRegistryKey& key, const QString& name, int value) {
  return WriteValues(key, {TRegistryValue::Integer(name, value)});
}

TRegistryStatus TRegistry::WriteBool(const TRegistryKey& key, const QString& name, bool value) {
  return WriteValues(key, {TRegistryValue::Boolean(name, value)});
}

TRegistryStatus TRegistry::WriteValues(const TRegistryKey& key, const QList<TRegistryValue>& values, bool replaceKey) {
  if (!key.IsValid() || key.IsRoot()) return {false, QStringLiteral("A key name cannot be empty")};
  for (const TRegistryValue& v : values)
    if (v.name.isEmpty()) return {false, QStringLiteral("A value name cannot be empty")};
  bool exists = false;
  const QString group = GroupOf(key, &exists);
  if (replaceKey && exists) {
    Qs().remove(group);
    Changed();
  }
  // The stored names are found before anything is written: a write makes the index
  // be read again, from the file, which the first write would otherwise flush.
  QStringList entries;
  QHash<QString, QString> entryByFold;  // a name given twice in other letter case is one value
  for (const TRegistryValue& v : values) {
    QString& entry = entryByFold[Fold(v.name)];
    if (entry.isEmpty()) entry = Join(group, replaceKey ? EscapeRegistryName(v.name) : EntryOf(group, v.name));
    entries << entry;
  }
  for (qsizetype i = 0; i < values.size(); ++i) {
    const TRegistryValue& v = values[i];
    switch (v.type) {
      case TRegistryValue::Type::String: Qs().setValue(entries[i], v.text); break;
      case TRegistryValue::Type::Integer:
      case TRegistryValue::Type::Boolean: Qs().setValue(entries[i], QString::number(v.number)); break;
    }
  }
  if (!values.isEmpty()) {
    Qs().remove(Join(group, kKeyMarker));
    Changed();
  } else {
    MarkKeyIfEmpty(group);
  }
  return Flush(QStringLiteral("write to the key %1").arg(key.Display()));
}

TRegistryStatus TRegistry::DeleteValue(const TRegistryKey& key, const QString& name) {
  if (!key.IsValid() || name.isEmpty()) return {};
  bool exists = false;
  const QString group = GroupOf(key, &exists);
  if (!exists) return {};
  const QString entry = Join(group, EntryOf(group, name));
  if (!Qs().contains(entry)) return {};
  Qs().remove(entry);
  Changed();
  // Like the registry, a key outlives its last value.
  MarkKeyIfEmpty(group);
  return Flush(QStringLiteral("delete a value of the key %1").arg(key.Display()));
}

TRegistryStatus TRegistry::DeleteKey(const TRegistryKey& key) {
  if (!key.IsValid() || key.IsRoot()) return {};
  bool exists = false;
  const QString group = GroupOf(key, &exists);
  if (!exists) return {};
  Qs().remove(group);
  Changed();
  MarkKeyIfEmpty(group.section(QLatin1Char('/'), 0, -2));
  return Flush(QStringLiteral("delete the key %1").arg(key.Display()));
}

TRegistryStatus TRegistry::RenameKey(const TRegistryKey& key, const QString& newName) {
  if (!key.IsValid() || key.IsRoot() || newName.isEmpty()) return {false, QStringLiteral("A key name cannot be empty")};
  bool exists = false;
  const QString oldGroup = GroupOf(key, &exists);
  if (!exists) return {false, QStringLiteral("The key %1 does not exist").arg(key.Display())};
  const TRegistryKey target = key.Parent().Child(newName);
  bool targetExists = false;
  const QString targetGroup = GroupOf(target, &targetExists);
  if (targetExists && targetGroup != oldGroup)
    return {false, QStringLiteral("The key %1 already exists").arg(target.Display())};
  const QString parentGroup = oldGroup.section(QLatin1Char('/'), 0, -2);
  const QString newGroup = Join(parentGroup, EscapeRegistryName(newName));
  if (newGroup == oldGroup) return {};

  Qs().beginGroup(oldGroup);
  const QStringList entries = Qs().allKeys();
  Qs().endGroup();
  for (const QString& entry : entries) Qs().setValue(Join(newGroup, entry), Qs().value(Join(oldGroup, entry)));
  Changed();
  // The new key is on disk before the old one goes: a failure in between leaves both.
  TRegistryStatus status = Flush(QStringLiteral("write the key %1").arg(target.Display()));
  if (!status) return status;
  Qs().remove(oldGroup);
  Changed();
  return Flush(QStringLiteral("delete the key %1").arg(key.Display()));
}
