#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace caliprog {

// Where the settings live: one key of named string values.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // Names of the stored values in the store's own order; empty when the
    // key does not exist or cannot be read.
    virtual QStringList valueNames() = 0;
    virtual std::optional<QString> value(const QString& name) = 0;

    // Opens the key for writing, creating it when missing; false when
    // neither works.
    virtual bool openForWrite() = 0;
    virtual bool write(const QString& name, const QString& value) = 0;
    // Ends a write; false when what was written could not be kept.
    virtual bool close() = 0;

    // Where a window was and how large, kept apart from the values above
    // (QWidget::saveGeometry's bytes; empty when none is kept).
    virtual QByteArray windowGeometry(const QString& window) = 0;
    virtual void setWindowGeometry(const QString& window, const QByteArray& geometry) = 0;

    // The folder last chosen in a file dialog of a kind ("tables", ...),
    // kept apart as well; empty when none is kept.
    virtual QString lastFolder(const QString& kind) = 0;
    virtual void setLastFolder(const QString& kind, const QString& folder) = 0;

    // The tables last opened or saved, newest first; kept apart too.
    virtual QStringList recentFiles() = 0;
    virtual void setRecentFiles(const QStringList& paths) = 0;

    // A preference of a later feature, "Group/name" (the hemispheres of the
    // map exports, the fields of a table's charts); empty when none is kept.
    virtual QString preference(const QString& key) = 0;
    virtual void setPreference(const QString& key, const QString& value) = 0;
};

}  // namespace caliprog
