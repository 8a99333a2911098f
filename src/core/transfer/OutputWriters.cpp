#include "transfer/OutputWriters.h"
#include "shell/SafeSave.h"

#include "link/CodePage.h"
#include "shell/Language.h"

#include <QIODevice>
#include <QSaveFile>
#include <functional>

namespace caliprog {

namespace {

constexpr qsizetype kChunk = 1 << 16;

void AppendFixedWidthRow(const ResultGrid& grid, int row, QString& out)
{
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const QStringView text = grid.textView(c, row).left(kFixedColumnWidth);
        out.append(text);
        out.append(QLatin1String("            ", kFixedColumnWidth - text.size()));
    }
    out.append(QLatin1String("\r\n"));
}

void AppendTabRow(const ResultGrid& grid, int row, QString& out)
{
    for (int c = 1; c <= grid.columnCount(); ++c) {
        if (c > 1)
            out.append(QLatin1Char('\t'));
        out.append(grid.textView(c, row));
    }
    out.append(QLatin1String("\r\n"));
}

using RowWriter = void (*)(const ResultGrid&, int, QString&);

// Rows are built into a text chunk and written encoded, a chunk at a time.
bool WriteRows(const ResultGrid& grid, QIODevice& device, RowWriter appendRow)
{
    const AnsiCodec& codec = CodecFor(LanguageBase());
    QString chunk;
    chunk.reserve(kChunk + 1024);
    for (int r = 1; r <= grid.rowCount(); ++r) {
        appendRow(grid, r, chunk);
        if (chunk.size() >= kChunk || r == grid.rowCount()) {
            const QByteArray bytes = codec.encode(chunk);
            if (device.write(bytes) != bytes.size())
                return false;
            chunk.resize(0);
        }
    }
    return true;
}

bool SaveThrough(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return CommitChecked(file);
}

}  // namespace

bool WriteFixedWidth(const ResultGrid& grid, QIODevice& device)
{
    return WriteRows(grid, device, AppendFixedWidthRow);
}

bool WriteTabSeparated(const ResultGrid& grid, QIODevice& device)
{
    return WriteRows(grid, device, AppendTabRow);
}

QString TabSeparatedText(const ResultGrid& grid)
{
    QString text;
    for (int r = 1; r <= grid.rowCount(); ++r)
        AppendTabRow(grid, r, text);
    return text;
}

bool WriteFixedWidthFile(const ResultGrid& grid, const QString& path)
{
    return SaveThrough(path, [&](QIODevice& d) { return WriteFixedWidth(grid, d); });
}

bool WriteTabSeparatedFile(const ResultGrid& grid, const QString& path)
{
    return SaveThrough(path, [&](QIODevice& d) { return WriteTabSeparated(grid, d); });
}

bool WriteRawFile(QByteArrayView transfer, const QString& path)
{
    return SaveThrough(path, [&](QIODevice& d) {
        return d.write(transfer.data(), transfer.size()) == transfer.size();
    });
}

}  // namespace caliprog
