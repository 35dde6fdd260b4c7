#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/registry.h"

// The registry layer over one ini file: names that ini files, QSettings and paths treat
// specially, letter case, value types and reported write failures.
class TestRegistry : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  int m_files = 0;
  const TRegistryKey m_sessions = TRegistryKey::FromPath("\\Software\\Brambleway\\SQL\\Sessions");

  QString NewFile() { return m_dir.filePath(QStringLiteral("registry%1.conf").arg(++m_files)); }

  // A copy read by a fresh QSettings: what is on disk, not what the process cached.
  QString DiskCopy(const QString& file) {
    const QString copy = NewFile();
    if (!QFile::copy(file, copy)) return QString();
    return copy;
  }

 private slots:
  void keyAndValueNamesRoundTripThroughTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("slash") << "prod/eu";
    QTest::newRow("backslash") << "dom\\user";
    QTest::newRow("ini and path specials") << "a:b*c?\"d\"<e>=f[g]";
    QTest::newRow("leading and trailing blanks") << "  spaced  ";
    QTest::newRow("non-ascii") << QString::fromUtf8("Ünïcødé 名前");
    QTest::newRow("percent and our own escapes") << "100% %2F %5C %25";
    QTest::newRow("comment marks") << ";not # a comment";
    QTest::newRow("QSettings' General group") << "General";
    QTest::newRow("dots") << "..";
  }
  void keyAndValueNamesRoundTripThroughTheFile() {
    QFETCH(QString, name);
    const QString file = NewFile();
    {
      TRegistry registry(file);
      const TRegistryKey key = m_sessions.Child(name);
      QVERIFY(registry.WriteString(key, "Host", "db.example").ok);
      // A value that looks like more lines of the file when its line breaks are read.
      QVERIFY(registry.WriteString(key, name, "named value\n[Other]\nx=y").ok);
      QVERIFY(registry.CreateKey(key.Child(name)).ok);
    }
    TRegistry disk(DiskCopy(file));
    const TRegistryKey key = m_sessions.Child(name);
    QCOMPARE(disk.SubKeys(m_sessions), QStringList{name});
    QCOMPARE(disk.ReadString(key, "Host"), QString("db.example"));
    QCOMPARE(disk.ReadString(key, name), QString("named value\n[Other]\nx=y"));
    const QStringList values = disk.ValueNames(key);
    QCOMPARE(QSet<QString>(values.begin(), values.end()), (QSet<QString>{name, "Host"}));
    QCOMPARE(disk.SubKeys(key), QStringList{name});
    QCOMPARE(disk.StoredName(key), name);
  }

  void namesMatchWithoutLetterCaseAndListAlphabetically() {
    TRegistry registry(NewFile());
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", "_under", "Zeta"})
      QVERIFY(registry.WriteInteger(m_sessions.Child(name), "Port", 1).ok);
    QCOMPARE(registry.SubKeys(m_sessions), (QStringList{"_under", "Alpha", "ALPHA2", "beta", "gamma", "Zeta"}));

    // Another spelling reaches the same key and value, which keep their first spelling.
    const TRegistryKey shouting = TRegistryKey::FromPath("\\SOFTWARE\\brambleway\\sql\\SESSIONS").Child("BETA");
    QVERIFY(registry.KeyExists(shouting));
    QVERIFY(registry.WriteInteger(shouting, "PORT", 2).ok);
    QCOMPARE(registry.ReadInteger(m_sessions.Child("beta"), "port"), 2);
    QCOMPARE(registry.ValueNames(m_sessions.Child("beta")), QStringList{"Port"});
    QCOMPARE(registry.StoredName(shouting), QString("beta"));
    QCOMPARE(registry.SubKeys(m_sessions).size(), 6);

    // A rename that only changes letter case renames the key itself.
    QVERIFY(registry.RenameKey(shouting, "Beta").ok);
    QCOMPARE(registry.SubKeys(m_sessions), (QStringList{"_under", "Alpha", "ALPHA2", "Beta", "gamma", "Zeta"}));
    QCOMPARE(registry.ReadInteger(m_sessions.Child("Beta"), "Port"), 2);
  }

  // Groups with a few values and groups with many are looked up differently.
  void everyValueOfALargeGroupIsFoundByAnySpelling() {
    const QString file = NewFile();
    const TRegistryKey key = m_sessions.Child("many");
    {
      TRegistry registry(file);
      for (int i = 0; i < 40; ++i)
        QVERIFY(
            registry
                .WriteString(key, QString("Value%1").arg(i), i % 3 ? QString::number(i) : QString("a, \"%1\"").arg(i))
                .ok);
    }
    TRegistry disk(DiskCopy(file));
    QCOMPARE(disk.ValueNames(key).size(), 40);
    for (int i = 0; i < 40; ++i) {
      const QString expected = i % 3 ? QString::number(i) : QString("a, \"%1\"").arg(i);
      QCOMPARE(disk.ReadString(key, QString("VALUE%1").arg(i)), expected);
      QCOMPARE(disk.ReadTexts(key, {QString("value%1").arg(i)}).value(0), std::optional<QString>(expected));
    }
    QVERIFY(!disk.ValueExists(key, "Value40"));

    // Several values in one write: existing ones keep their spelling, a name given twice
    // in other letter case is one value (the last text wins).
    TRegistry registry(file);
    QVERIFY(registry
                .WriteValues(key, {TRegistryValue::String("value1", "one"), TRegistryValue::String("Extra", "a"),
                                   TRegistryValue::Integer("EXTRA", 7)})
                .ok);
    TRegistry again(DiskCopy(file));
    QCOMPARE(again.ValueNames(key).size(), 41);
    QVERIFY(again.ValueNames(key).contains("Value1"));
    QCOMPARE(again.ReadString(key, "Value1"), QString("one"));
    QCOMPARE(again.ReadInteger(key, "extra", 0), 7);
  }

  void valuesOfTheWrongTypeReadAsTheDefault() {
    const QString file = NewFile();
    {
      // What another program or a hand edit may leave behind.
      QSettings raw(file, QSettings::IniFormat);
      raw.beginGroup("Software/Brambleway/SQL/Sessions/p");
      raw.setValue("Word", "abc");
      raw.setValue("Padded", " 42 ");
      raw.setValue("TooBig", "99999999999");
      raw.setValue("Bytes", QByteArray("\x01\x02", 2));
      raw.setValue("List", QStringList{"latin1", "utf8"});
      raw.setValue("Written", true);
      raw.setValue("Zero", "0");
      raw.setValue("Seven", "7");
    }
    TRegistry registry(file);
    const TRegistryKey key = m_sessions.Child("p");
    QCOMPARE(registry.ReadInteger(key, "Word", 3306), 3306);
    QCOMPARE(registry.ReadInteger(key, "Padded", 3306), 42);
    QCOMPARE(registry.ReadInteger(key, "TooBig", 3306), 3306);
    QCOMPARE(registry.ReadInteger(key, "Bytes", 3306), 3306);
    QCOMPARE(registry.ReadInteger(key, "Missing", 3306), 3306);
    QCOMPARE(registry.ReadString(key, "Bytes", "dflt"), QString("dflt"));
    QCOMPARE(registry.ReadString(key, "List"), QString("latin1,utf8"));
    QCOMPARE(registry.ReadBool(key, "Word", true), true);
    QCOMPARE(registry.ReadBool(key, "Word", false), false);
    QCOMPARE(registry.ReadBool(key, "Written", false), true);
    QCOMPARE(registry.ReadBool(key, "Zero", true), false);
    QCOMPARE(registry.ReadBool(key, "Seven", false), true);
  }

  void typedValuesRoundTrip() {
    const QString file = NewFile();
    const TRegistryKey key = m_sessions.Child("typed");
    {
      TRegistry registry(file);
      QVERIFY(registry
                  .WriteValues(key, {TRegistryValue::Integer("Port", -5), TRegistryValue::Boolean("On", true),
                                     TRegistryValue::Boolean("Off", false),
                                     TRegistryValue::String("Text", "a,b \"c\" @d \\e\nf"),
                                     TRegistryValue::String("Number", "3306")})
                  .ok);
    }
    TRegistry disk(DiskCopy(file));
    QCOMPARE(disk.ReadInteger(key, "Port"), -5);
    QCOMPARE(disk.ReadBool(key, "On"), true);
    QCOMPARE(disk.ReadBool(key, "Off", true), false);
    QCOMPARE(disk.ReadString(key, "Text"), QString("a,b \"c\" @d \\e\nf"));
    QCOMPARE(disk.ReadInteger(key, "Number"), 3306);
  }

  void keysLiveLikeRegistryKeys() {
    TRegistry registry(NewFile());
    const TRegistryKey a = m_sessions.Child("a");
    const TRegistryKey b = m_sessions.Child("b");

    // A key exists without values, and outlives its last value.
    QVERIFY(!registry.KeyExists(a));
    QVERIFY(registry.CreateKey(a).ok);
    QVERIFY(registry.KeyExists(a));
    QVERIFY(registry.WriteString(a, "Host", "h").ok);
    QVERIFY(registry.DeleteValue(a, "HOST").ok);
    QVERIFY(registry.KeyExists(a));
    QVERIFY(registry.ValueNames(a).isEmpty());

    // Replacing a key drops what the new values do not name.
    QVERIFY(registry.WriteValues(a, {TRegistryValue::String("Old", "x"), TRegistryValue::String("Keep", "1")}).ok);
    QVERIFY(registry.WriteValues(a, {TRegistryValue::String("Keep", "2")}, true).ok);
    QCOMPARE(registry.ValueNames(a), QStringList{"Keep"});

    // A rename onto another key is refused and changes nothing.
    QVERIFY(registry.WriteString(b, "Host", "hb").ok);
    const TRegistryStatus refused = registry.RenameKey(a, "B");
    QVERIFY(!refused.ok);
    QVERIFY(!refused.error.isEmpty());
    QCOMPARE(registry.ReadString(a, "Keep"), QString("2"));
    QCOMPARE(registry.ValueNames(b), QStringList{"Host"});

    // A rename moves values and subkeys.
    QVERIFY(registry.WriteString(a.Child("sub"), "Deep", "d").ok);
    QVERIFY(registry.RenameKey(a, "c/d").ok);
    const TRegistryKey c = m_sessions.Child("c/d");
    QCOMPARE(registry.SubKeys(m_sessions), (QStringList{"b", "c/d"}));
    QCOMPARE(registry.ReadString(c, "Keep"), QString("2"));
    QCOMPARE(registry.ReadString(c.Child("sub"), "Deep"), QString("d"));

    QVERIFY(registry.DeleteKey(c).ok);
    QVERIFY(registry.DeleteKey(c).ok);  // already gone: no error
    QCOMPARE(registry.SubKeys(m_sessions), QStringList{"b"});

    // The one name a key cannot have.
    QVERIFY(!registry.WriteString(m_sessions.Child(QString()), "Host", "h").ok);
    QVERIFY(!registry.RenameKey(b, QString()).ok);
  }

  // Lookups use an index of the file shared by every registry object; what another process
  // writes, and what another object of this process writes, must still be seen.
  void changesMadeElsewhereAreSeen() {
    const QString file = NewFile();
    const TRegistryKey sessions = TRegistryKey::FromPath("\\Software\\Brambleway\\SQL\\Sessions");
    {
      TRegistry registry(file);
      QVERIFY(registry.WriteString(sessions.Child("first"), "Host", "a"));
      QCOMPARE(registry.SubKeys(sessions), QStringList{"first"});
    }
    {
      // Another object of this process, kept open across the write.
      TRegistry reader(file);
      QCOMPARE(reader.ReadString(sessions.Child("FIRST"), "host"), QString("a"));
      TRegistry writer(file);
      QVERIFY(writer.WriteString(sessions.Child("second"), "Host", "b"));
      QCOMPARE(reader.SubKeys(sessions), (QStringList{"first", "second"}));
      QVERIFY(writer.DeleteKey(sessions.Child("first")));
      QVERIFY(!reader.KeyExists(sessions.Child("first")));
    }
    // Another process appends a profile to the file.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::Append));
    raw.write("\n[Software/Brambleway/SQL/Sessions/third]\nHost=c\n");
    raw.close();
    TRegistry registry(file);
    QCOMPARE(registry.SubKeys(sessions), (QStringList{"second", "third"}));
    QCOMPARE(registry.ReadString(sessions.Child("third"), "Host"), QString("c"));
  }

  void aWriteThatCannotReachTheFileIsReported() {
    // A file where the folder should be: no user, root included, can create it.
    const QString blocker = m_dir.filePath("blocker");
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    TRegistry registry(blocker + "/registry.conf");
    const TRegistryStatus status = registry.WriteString(m_sessions.Child("p"), "Host", "h");
    QVERIFY(!status.ok);
    QVERIFY2(status.error.contains("registry.conf"), qPrintable(status.error));
  }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
