#include "app/RecentFiles.h"

#include "app/SettingsStore.h"

#include <QFileInfo>

namespace caliprog {

namespace {

QString Normal(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// File names on Windows differ by more than case, elsewhere by case too.
constexpr Qt::CaseSensitivity kNameCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

}  // namespace

RecentFiles::RecentFiles(const QStringList& paths)
{
    // Added oldest first, so that the newest ends in front.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        add(*it);
}

void RecentFiles::add(const QString& path)
{
    const QString normal = Normal(path);
    if (normal.isEmpty())
        return;
    remove(normal);
    paths_.prepend(normal);
    while (paths_.size() > kLimit)
        paths_.removeLast();
}

void RecentFiles::remove(const QString& path)
{
    const QString normal = Normal(path);
    paths_.removeIf([&](const QString& kept) { return kept.compare(normal, kNameCase) == 0; });
}

RecentFiles LoadRecentFiles(SettingsStore& store)
{
    return RecentFiles(store.recentFiles());
}

void SaveRecentFiles(SettingsStore& store, const RecentFiles& files)
{
    store.setRecentFiles(files.paths());
}

}  // namespace caliprog
