#include "xlsx/TemplateZip.h"

#include <algorithm>
#include <memory>
#include <zip.h>

namespace caliprog {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

std::optional<QByteArray> ReadPart(zip_t* archive, zip_uint64_t index, qint64 budget, WorkbookLimit& passed)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_COMP_SIZE) == 0)
        return std::nullopt;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        return std::nullopt;
    // The stored sizes may lie: the limits hold for what is read.
    const qint64 compressed = static_cast<qint64>(std::min<zip_uint64_t>(stat.comp_size, kMaxZipTotalSize));
    const qint64 byRatio = std::max(kZipRatioFreeSize, compressed * kMaxZipRatio);
    const qint64 limit = std::min({budget, kMaxZipPartSize, byRatio});
    QByteArray data;
    char buffer[1 << 16];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (data.size() + n > limit) {
            // The tightest limit is the one passed.
            passed = limit == byRatio ? WorkbookLimit::Compression
                     : limit == budget ? WorkbookLimit::TotalSize
                                       : WorkbookLimit::PartSize;
            return std::nullopt;
        }
        data.append(buffer, static_cast<qsizetype>(n));
    }
    return data;
}

}  // namespace

qint64 WorkbookLimitValue(WorkbookLimit limit)
{
    switch (limit) {
    case WorkbookLimit::FileSize: return kMaxWorkbookFileSize;
    case WorkbookLimit::PartSize: return kMaxZipPartSize;
    case WorkbookLimit::TotalSize: return kMaxZipTotalSize;
    case WorkbookLimit::PartCount: return kMaxZipParts;
    case WorkbookLimit::Compression: return kMaxZipRatio;
    case WorkbookLimit::Elements: return kMaxWorkbookElements;
    case WorkbookLimit::None: break;
    }
    return 0;
}

std::optional<std::vector<ZipPart>> ReadZipParts(const QByteArray& archiveData, WorkbookLimit* passed)
{
    WorkbookLimit unseen = WorkbookLimit::None;
    WorkbookLimit& limit = passed != nullptr ? *passed : unseen;
    limit = WorkbookLimit::None;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archiveData.constData(),
                                                    static_cast<zip_uint64_t>(archiveData.size()), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    // No strict consistency check: it refuses the zip64 end records that
    // libxlsxwriter writes, and every part is read and checked anyway.
    Archive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > kMaxZipParts)
        limit = WorkbookLimit::PartCount;
    if (count < 0 || count > kMaxZipParts)
        return std::nullopt;
    std::vector<ZipPart> parts;
    parts.reserve(static_cast<size_t>(count));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name == nullptr)
            return std::nullopt;
        std::optional<QByteArray> data =
            ReadPart(archive.get(), static_cast<zip_uint64_t>(i), kMaxZipTotalSize - total, limit);
        if (!data)
            return std::nullopt;
        total += data->size();
        parts.push_back({QString::fromUtf8(name), std::move(*data)});
    }
    return parts;
}

std::optional<QByteArray> WriteZipArchive(const std::function<bool(zip*)>& addEntries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(target);
        return std::nullopt;
    }
    zip_source_keep(target);  // read back after the archive is closed
    if (!addEntries(archive) || zip_close(archive) != 0) {
        zip_discard(archive);  // a failed close leaves the archive open
        zip_source_free(target);
        return std::nullopt;
    }
    std::optional<QByteArray> result;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0
        && zip_source_open(target) == 0) {
        QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        if (zip_source_read(target, bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size))
            result = std::move(bytes);
        zip_source_close(target);
    }
    zip_source_free(target);
    return result;
}

std::optional<QByteArray> WriteZipParts(const std::vector<ZipPart>& parts)
{
    return WriteZipArchive([&](zip_t* archive) {
        for (const ZipPart& part : parts) {
            zip_source_t* data = zip_source_buffer(archive, part.data.constData(),
                                                   static_cast<zip_uint64_t>(part.data.size()), 0);
            if (data == nullptr)
                return false;
            const zip_int64_t index = zip_file_add(archive, part.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(data);
                return false;
            }
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        }
        return true;
    });
}

}  // namespace caliprog
