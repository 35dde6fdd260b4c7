#pragma once

#include <QDialog>

#include "core/session_profile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The connection dialog: the parameters of a profile (add and edit modes) or of a
// direct connection. Collects values only; connecting and storing are done by the
// caller. Created for one command and freed when it ends.
class TDialog final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TDialog)

 public:
  enum class Mode { Add, Edit, Direct };

  explicit TDialog(Mode mode, QWidget* parent = nullptr);

  // Fills every page from a profile (the SSH page through its tunnel string).
  void SetProfile(const QString& name, const TSessionProfile& profile);
  // What the dialog shows, as a profile. Non-numeric port and time-out fall back to
  // 3306 and 30 (10 in the direct mode).
  TSessionProfile Profile() const;
  QString FriendlyName() const;
  TSshSettings SshSettings() const;
  // Shows or hides, under the password, the note that passwords will not be kept
  // (no secret store answers; connecting will ask for them).
  void SetPasswordNotKeptNote(bool show);

  // The character sets offered, in order.
  static QStringList CharsetEntries();

 private:
  QWidget* BuildConnectionPage();
  QWidget* BuildAdditionalPage();
  QWidget* BuildSslPage();
  QWidget* BuildSshPage();
  void UpdateSslFields();
  void UpdateSshFields();
  void UpdateMethod();
  QLineEdit* FileField(QWidget* page, const QString& name, QLayout* into, const QString& label);

  Mode m_mode;
  QTabWidget* m_pages = nullptr;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_host = nullptr;
  QLineEdit* m_port = nullptr;
  QPlainTextEdit* m_databases = nullptr;
  QLineEdit* m_user = nullptr;
  QLineEdit* m_password = nullptr;
  QLineEdit* m_timeout = nullptr;
  QCheckBox* m_compression = nullptr;
  QCheckBox* m_noDebug = nullptr;
  QCheckBox* m_noShutdown = nullptr;
  QCheckBox* m_defaultCharset = nullptr;
  QComboBox* m_charset = nullptr;
  QCheckBox* m_useSsl = nullptr;
  QLineEdit* m_sslKey = nullptr;
  QLineEdit* m_sslCert = nullptr;
  QLineEdit* m_sslCA = nullptr;
  QLineEdit* m_sslCipher = nullptr;
  QList<QWidget*> m_sslWidgets;
  QCheckBox* m_useSsh = nullptr;
  QLineEdit* m_sshHost = nullptr;
  QLineEdit* m_sshPort = nullptr;
  QComboBox* m_sshProtocol = nullptr;
  QLineEdit* m_sshMysqlPort = nullptr;
  QLineEdit* m_sshUser = nullptr;
  QComboBox* m_sshMethod = nullptr;
  QLabel* m_sshSecretLabel = nullptr;
  QLineEdit* m_sshSecret = nullptr;
  QList<QWidget*> m_sshWidgets;
};
