/*
 * Adapts QSettings to SettingsStore. The main settings are top-level keys, written in a batch:
 * `openForWrite` checks that the store is writable, `write` only sets a value, and `close` syncs
 * and reports the status. Geometry, folders and recent files sit under "Windows/", "Folders/" and
 * "Files/". Each of their setters syncs at once, and preferences sync the same way.
 */
#include "app/QSettingsStore.h"

namespace caliprog {

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Velkor"), QStringLiteral("Caliprog2")))
{
}

QSettingsStore::QSettingsStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QStringList QSettingsStore::valueNames()
{
    // Syncing first picks up changes made outside this process. On any error no names are
    // reported, which makes `LoadSettings` reset to the defaults.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        return {};
    // Only top-level keys, so the grouped values are never listed.
    return settings_->childKeys();
}

std::optional<QString> QSettingsStore::value(const QString& name)
{
    const QVariant v = settings_->value(name);
    // An unquoted comma in a value written by hand (a cable's friendly name)
    // makes the file format read a list: the value is the whole of it.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    // A missing key gives an invalid variant and so no value.
    if (!v.isValid() || !v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

bool QSettingsStore::openForWrite()
{
    return settings_->isWritable();
}

bool QSettingsStore::write(const QString& name, const QString& value)
{
    settings_->setValue(name, value);
    // setValue reports nothing; a failure shows only in `close`.
    return true;
}

bool QSettingsStore::close()
{
    settings_->sync();
    // The status after sync covers every earlier `write` of the batch.
    return settings_->status() == QSettings::NoError;
}

// In a group of their own: the settings' values are the key's direct values.
QByteArray QSettingsStore::windowGeometry(const QString& window)
{
    return settings_->value(QStringLiteral("Windows/") + window).toByteArray();
}

void QSettingsStore::setWindowGeometry(const QString& window, const QByteArray& geometry)
{
    settings_->setValue(QStringLiteral("Windows/") + window, geometry);
    settings_->sync();
}

QString QSettingsStore::lastFolder(const QString& kind)
{
    return settings_->value(QStringLiteral("Folders/") + kind).toString();
}

void QSettingsStore::setLastFolder(const QString& kind, const QString& folder)
{
    settings_->setValue(QStringLiteral("Folders/") + kind, folder);
    settings_->sync();
}

QString QSettingsStore::preference(const QString& key)
{
    // Keys without a group sit among the top-level names `valueNames` lists; loading skips names
    // it does not know.
    return settings_->value(key).toString();
}

void QSettingsStore::setPreference(const QString& key, const QString& value)
{
    settings_->setValue(key, value);
    settings_->sync();
}

namespace {
const QString kRecentFilesKey = QStringLiteral("Files/recentFiles");
}

QStringList QSettingsStore::recentFiles()
{
    // The list is stored as one value under this key.
    return settings_->value(kRecentFilesKey).toStringList();
}

void QSettingsStore::setRecentFiles(const QStringList& paths)
{
    settings_->setValue(kRecentFilesKey, paths);
    settings_->sync();
}

}  // namespace caliprog
