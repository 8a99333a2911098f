#pragma once

#include "app/SettingsStore.h"

#include <QSettings>
#include <memory>

namespace caliprog {

// The user's settings through QSettings, organisation "Velkor", application
// "Caliprog2": the registry key HKEY_CURRENT_USER\Software\Velkor\Caliprog2
// on Windows, the native configuration file elsewhere.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    // A settings file of its own (INI format), for scripted runs.
    explicit QSettingsStore(const QString& iniPath);

    QStringList valueNames() override;
    std::optional<QString> value(const QString& name) override;
    bool openForWrite() override;
    bool write(const QString& name, const QString& value) override;
    bool close() override;
    QByteArray windowGeometry(const QString& window) override;
    void setWindowGeometry(const QString& window, const QByteArray& geometry) override;
    QString lastFolder(const QString& kind) override;
    void setLastFolder(const QString& kind, const QString& folder) override;
    QStringList recentFiles() override;
    void setRecentFiles(const QStringList& paths) override;
    QString preference(const QString& key) override;
    void setPreference(const QString& key, const QString& value) override;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace caliprog
