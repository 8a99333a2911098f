#pragma once

#include <QHash>
#include <QString>

namespace caliprog {

// The numbered text table: id = language base + text id. Loaded once from
// the compiled-in files ":/texts/<base>-<language>.txt", one "id<TAB>text"
// per line, '#' lines being comments.
class TextTable {
public:
    static const TextTable& instance();

    // Parses one language file; lines that do not fit are skipped.
    void addBlock(int languageBase, const QString& fileText);

    bool contains(int tableId) const { return texts_.contains(tableId); }
    // The entry, or the English one when its block lacks it; empty when
    // neither exists.
    QString text(int tableId) const;

private:
    QHash<int, QString> texts_;
};

}  // namespace caliprog
