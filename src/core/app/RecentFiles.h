#pragma once

#include <QString>
#include <QStringList>

namespace caliprog {

class SettingsStore;

// The tables last opened or saved, newest first: each file once, at most
// kLimit of them. Paths are kept absolute, so the same file reached two
// ways is one entry.
class RecentFiles {
public:
    static constexpr int kLimit = 8;

    RecentFiles() = default;
    // A list as kept: empty entries and repeats dropped, cut to kLimit.
    explicit RecentFiles(const QStringList& paths);

    const QStringList& paths() const { return paths_; }
    bool isEmpty() const { return paths_.isEmpty(); }

    // To the front; an older entry of the same file goes.
    void add(const QString& path);
    void remove(const QString& path);
    void clear() { paths_.clear(); }

private:
    QStringList paths_;
};

// The list as the settings keep it, and back.
RecentFiles LoadRecentFiles(SettingsStore& store);
void SaveRecentFiles(SettingsStore& store, const RecentFiles& files);

}  // namespace caliprog
