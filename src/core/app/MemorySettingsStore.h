#pragma once

#include "app/SettingsStore.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace caliprog {

// Settings kept in memory, for tests and for runs that must not touch the
// user's settings. Records every write in order and can be made to fail.
class MemorySettingsStore : public SettingsStore {
public:
    QStringList valueNames() override;
    std::optional<QString> value(const QString& name) override;
    bool openForWrite() override;
    bool write(const QString& name, const QString& value) override;
    bool close() override;
    QByteArray windowGeometry(const QString& window) override { return geometries_.value(window); }
    void setWindowGeometry(const QString& window, const QByteArray& geometry) override
    {
        geometries_.insert(window, geometry);
    }
    QStringList recentFiles() override { return recentFiles_; }
    void setRecentFiles(const QStringList& paths) override { recentFiles_ = paths; }

    QString lastFolder(const QString& kind) override { return folders_.value(kind); }
    void setLastFolder(const QString& kind, const QString& folder) override { folders_.insert(kind, folder); }
    QString preference(const QString& key) override { return preferences_.value(key); }
    void setPreference(const QString& key, const QString& value) override { preferences_.insert(key, value); }

    void set(const QString& name, const QString& value);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    QString get(const QString& name) const;

    // Every value written since the last clearWrites(), in order.
    const QList<QPair<QString, QString>>& writes() const { return writes_; }
    QStringList writtenNames() const;
    void clearWrites() { writes_.clear(); }

    bool failWrites = false;

private:
    QList<QPair<QString, QString>> values_;  // keeps insertion order
    QList<QPair<QString, QString>> writes_;
    QHash<QString, QByteArray> geometries_;
    QHash<QString, QString> folders_;
    QHash<QString, QString> preferences_;
    QStringList recentFiles_;
};

}  // namespace caliprog
