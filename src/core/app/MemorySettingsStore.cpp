/*
 * Keeps values in an ordered list of pairs searched one by one, so `valueNames` reports them in
 * insertion order. Every successful write is also appended to a log that tests read back. Setting
 * `failWrites` makes open, write and close fail, and nothing is then logged or stored.
 */
#include "app/MemorySettingsStore.h"

namespace caliprog {

QStringList MemorySettingsStore::valueNames()
{
    QStringList names;
    for (const auto& [name, value] : values_)
        names << name;
    return names;
}

std::optional<QString> MemorySettingsStore::value(const QString& name)
{
    for (const auto& [key, value] : values_)
        if (key == name)
            return value;
    return std::nullopt;
}

bool MemorySettingsStore::openForWrite()
{
    return !failWrites;
}

bool MemorySettingsStore::write(const QString& name, const QString& value)
{
    if (failWrites)
        return false;
    // A write also updates the value, so a later load sees what was saved.
    writes_.append({name, value});
    set(name, value);
    return true;
}

bool MemorySettingsStore::close()
{
    return !failWrites;
}

void MemorySettingsStore::set(const QString& name, const QString& value)
{
    // An existing name is replaced where it stands, keeping its position.
    for (auto& entry : values_) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    values_.append({name, value});
}

void MemorySettingsStore::remove(const QString& name)
{
    // Removes every entry with that name.
    values_.removeIf([&](const auto& entry) { return entry.first == name; });
}

bool MemorySettingsStore::contains(const QString& name) const
{
    for (const auto& entry : values_)
        if (entry.first == name)
            return true;
    return false;
}

QString MemorySettingsStore::get(const QString& name) const
{
    for (const auto& entry : values_)
        if (entry.first == name)
            return entry.second;
    // A missing name gives an empty text; `contains` tells it apart from a stored empty value.
    return {};
}

QStringList MemorySettingsStore::writtenNames() const
{
    QStringList names;
    for (const auto& entry : writes_)
        names << entry.first;
    return names;
}

}  // namespace caliprog
