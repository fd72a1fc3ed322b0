#include "catalogue/zip_directory.h"

#include <QFile>

#include <zip.h>

#include <algorithm>

namespace vornel {

ZipDirectory::~ZipDirectory() {
    Close();
}

bool ZipDirectory::Open(const QString& path) {
    Close();
    int error = 0;
    archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive_)
        return false;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    crcs_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_CRC)) {
            readFailed_ = true;
            break;
        }
        crcs_.push_back(stat.crc);
    }
    return true;
}

void ZipDirectory::Close() {
    if (archive_)
        zip_discard(archive_);
    archive_ = nullptr;
    crcs_.clear();
    readFailed_ = false;
}

ZipDirectory::Search ZipDirectory::FindCrc(std::uint32_t crc) const {
    if (!archive_)
        return Search::Failed;
    if (std::find(crcs_.begin(), crcs_.end(), crc) != crcs_.end())
        return Search::Found;
    return readFailed_ ? Search::Failed : Search::NotFound;
}

ZipDirectory::Search ZipDirectory::FindName(const QString& name, std::uint32_t& crc) const {
    if (!archive_)
        return Search::Failed;
    if (name.isEmpty())
        return Search::NotFound;
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        zip_error_t* error = zip_get_error(archive_);
        const bool notFound = zip_error_code_zip(error) == ZIP_ER_NOENT;
        zip_error_clear(archive_);
        return notFound ? Search::NotFound : Search::Failed;
    }
    if (static_cast<std::size_t>(index) < crcs_.size()) {
        crc = crcs_[static_cast<std::size_t>(index)];
        return Search::Found;
    }
    return Search::Failed; // an entry that could not be read
}

} // namespace vornel
