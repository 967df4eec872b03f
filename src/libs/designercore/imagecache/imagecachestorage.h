#pragma once

#include <QIcon>
#include <QImage>

#include <memory>
#include <optional>
#include <string_view>

namespace Sqlite {
class Database;
}

namespace DesignerCore {

// Rendered images, each in three sizes, and icons, keyed by name and stamped
// with a modification time. A fetch finds an entry only when its time is at
// least the minimum; -1 takes any.
class ImageCacheStorageInterface
{
public:
    virtual std::optional<QImage> fetchImage(std::string_view name, long long minimumTimeStamp) const = 0;
    virtual std::optional<QImage> fetchMidSizeImage(std::string_view name, long long minimumTimeStamp) const = 0;
    virtual std::optional<QImage> fetchSmallImage(std::string_view name, long long minimumTimeStamp) const = 0;
    virtual std::optional<QIcon> fetchIcon(std::string_view name, long long minimumTimeStamp) const = 0;
    virtual void storeImage(std::string_view name,
                            long long timeStamp,
                            const QImage &image,
                            const QImage &midSizeImage,
                            const QImage &smallImage)
        = 0;
    virtual void storeIcon(std::string_view name, long long timeStamp, const QIcon &icon) = 0;
    virtual void walCheckpointFull() = 0;
    // -1 without an entry.
    virtual long long fetchModifiedImageTime(std::string_view name) const = 0;
    virtual bool fetchHasImage(std::string_view name) const = 0;

protected:
    ~ImageCacheStorageInterface() = default;
};

// The thumbnail database. Safe from several threads: every operation holds
// the database's mutex while it uses a statement.
class ImageCacheStorage final : public ImageCacheStorageInterface
{
public:
    // Creates the schema of a new file, or of one left without tables, and
    // upgrades an old one (its images are dropped, its icons kept).
    explicit ImageCacheStorage(Sqlite::Database &database);
    ~ImageCacheStorage();
    ImageCacheStorage(const ImageCacheStorage &) = delete;
    ImageCacheStorage &operator=(const ImageCacheStorage &) = delete;

    std::optional<QImage> fetchImage(std::string_view name, long long minimumTimeStamp) const override;
    std::optional<QImage> fetchMidSizeImage(std::string_view name, long long minimumTimeStamp) const override;
    std::optional<QImage> fetchSmallImage(std::string_view name, long long minimumTimeStamp) const override;
    std::optional<QIcon> fetchIcon(std::string_view name, long long minimumTimeStamp) const override;
    void storeImage(std::string_view name,
                    long long timeStamp,
                    const QImage &image,
                    const QImage &midSizeImage,
                    const QImage &smallImage) override;
    void storeIcon(std::string_view name, long long timeStamp, const QIcon &icon) override;
    void walCheckpointFull() override;
    long long fetchModifiedImageTime(std::string_view name) const override;
    bool fetchHasImage(std::string_view name) const override;

private:
    struct Statements;

    Sqlite::Database &m_database;
    std::unique_ptr<Statements> m_statements;
};

} // namespace DesignerCore
