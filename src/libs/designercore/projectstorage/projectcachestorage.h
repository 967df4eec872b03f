#pragma once

#include <designercore/model/modelids.h>
#include <designercore/model/instancevalues.h>

#include <QImage>

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace Sqlite {
class SingleThreadedDatabase;
}

namespace DesignerCore {

// What the rendering process last reported for the project's nodes.
class ProjectCacheReader
{
public:
    // The empty value when nothing usable is stored.
    virtual InstancePropertyValue fetchInstanceProperty(PropertyId property) const = 0;
    // A pending image first, else the stored one; a null image when there is none.
    virtual QImage fetchInstanceImage(NodeId node) const = 0;
    // The pixel ratio of the image fetchInstanceImage gives, 1 when it gives
    // none, without reading the image's pixels.
    virtual double fetchInstanceImageRatio(NodeId node) const = 0;
    // The record's default value when nothing usable is stored.
    virtual InstanceInformation fetchInstanceInfo(NodeId node) const = 0;

protected:
    ~ProjectCacheReader() = default;
};

// Writes are bracketed by beginTransaction and commitTransaction or
// rollbackTransaction; the storage opens no transaction of its own.
class ProjectCacheWriter
{
public:
    virtual void storeInstanceProperty(PropertyId property, const InstancePropertyValue &value) = 0;
    // One report's values: what storeInstanceProperty does for each in
    // turn, with the rows that hold their value already left alone.
    virtual void storeInstanceProperties(std::span<const QmlPuppetCommunication::PropertyEntry> entries) = 0;
    // Only remembers the image; storeInstanceImages writes it.
    virtual void setInstanceImage(NodeId node, const QImage &image) = 0;
    virtual void storeInstanceImages() = 0;
    virtual void storeInstanceInfo(NodeId node, const InstanceInformation &information) = 0;
    // Only remember the reports, for when the file can be written again:
    // the reads give them meanwhile, storeKeptReports writes them.
    virtual void keepInstanceInfo(NodeId node, const InstanceInformation &information) = 0;
    virtual void keepInstanceProperties(std::span<const QmlPuppetCommunication::PropertyEntry> entries) = 0;
    virtual void storeKeptReports() = 0;
    virtual bool hasKeptReports() const = 0;
    virtual void beginTransaction() = 0;
    // False, with no transaction open, when another program writes the
    // file: waited for, it held the program for the busy timeout at every
    // report.
    virtual bool beginTransactionUnlessBusy() = 0;
    virtual void commitTransaction() = 0;
    // False when another program's read of the file holds the commit off:
    // the transaction stays open, with its writes, for a later commit.
    virtual bool commitTransactionUnlessBusy() = 0;
    virtual void rollbackTransaction() = 0;
    // After a write the disk refused (full, failing): what the transaction
    // wrote is kept, as the reports kept while another program writes, and
    // read back and written with the next.
    virtual void rollbackKeepingReports() = 0;

protected:
    ~ProjectCacheWriter() = default;
};

// The per-project cache database: instance property values, rendered images
// and instance information records.
class ProjectCacheStorage : public ProjectCacheReader, public ProjectCacheWriter
{
public:
    class Data;

    explicit ProjectCacheStorage(Sqlite::SingleThreadedDatabase &database);
    virtual ~ProjectCacheStorage();
    ProjectCacheStorage(const ProjectCacheStorage &) = delete;
    ProjectCacheStorage &operator=(const ProjectCacheStorage &) = delete;

    // Creates the three tables when they are missing. The caller holds the
    // database's lock and a transaction.
    static void initializeTables(Sqlite::SingleThreadedDatabase &database);
    static void initializeInstancePropertiesTable(Sqlite::SingleThreadedDatabase &database);
    static void initializeInstanceImagesTable(Sqlite::SingleThreadedDatabase &database);
    static void initializeInstanceInfosTable(Sqlite::SingleThreadedDatabase &database);

    // Prepares the statements over the existing tables, replacing any earlier
    // ones; takes the database's lock for it.
    void createData();
    // Before the database's connection closes under it.
    void dropData() noexcept;
    bool hasData() const noexcept { return m_data != nullptr; }

    InstancePropertyValue fetchInstanceProperty(PropertyId property) const override;
    // The values of the given declarations of one node, in their order, read
    // at once: the same as fetchInstanceProperty for each.
    std::vector<InstancePropertyValue> fetchInstanceProperties(NodeId node,
                                                               std::span<const PropertyDeclarationId> declarations) const;
    QImage fetchInstanceImage(NodeId node) const override;
    double fetchInstanceImageRatio(NodeId node) const override;
    InstanceInformation fetchInstanceInfo(NodeId node) const override;

    void storeInstanceProperty(PropertyId property, const InstancePropertyValue &value) override;
    void storeInstanceProperties(std::span<const QmlPuppetCommunication::PropertyEntry> entries) override;
    void setInstanceImage(NodeId node, const QImage &image) override;
    void storeInstanceImages() override;
    void storeInstanceInfo(NodeId node, const InstanceInformation &information) override;
    void keepInstanceInfo(NodeId node, const InstanceInformation &information) override;
    void keepInstanceProperties(std::span<const QmlPuppetCommunication::PropertyEntry> entries) override;
    void storeKeptReports() override;
    bool hasKeptReports() const override;
    void beginTransaction() override;
    bool beginTransactionUnlessBusy() override;
    void commitTransaction() override;
    bool commitTransactionUnlessBusy() override;
    void rollbackTransaction() override;
    void rollbackKeepingReports() override;

    // Another program that reads the cache holds its lock for as long as it
    // likes: the cache's connection waits for it this long (its busy
    // timeout), then fails as busy. Waiting for ever, the program stood
    // still for as long as the other program held the lock.
    static constexpr int busyWaitMilliseconds = 3000;
    // Runs the work without waiting for such a lock; false when it met one.
    bool unlessBusy(const std::function<void()> &work);
    // Whether a read since the last call met another program's exclusive
    // lock and found only what was kept: a read to make again later.
    bool takeHeldRead() const noexcept { return std::exchange(m_heldRead, false); }
    // Whether a write of this run was taken back, or reports or images are
    // still kept unwritten: what the cache holds then is not all that the
    // render processes reported.
    bool missedWrites() const noexcept;

    // The ids of nodes a rolled-back transaction made, which the project
    // hands out again: what the render process reported of those nodes,
    // before or after, is not theirs. Read as nothing at once; written
    // away with the next images.
    void forgetNodes(std::span<const NodeId> nodes);

    // Asked before an image is stored: an image of a node the project no
    // longer has is dropped, however late the render process sent it.
    void setNodeFilter(std::function<bool(NodeId)> exists) { m_nodeExists = std::move(exists); }

    // The cache holds what was drawn of one state of one project file: the
    // file's stamp, written when the project closed. Opening over another
    // stamp (the file replaced, restored or written by another program
    // since, or a program killed with it open) empties the cache. Either
    // way it is trusted again only after the next clean close. Each takes
    // the lock and a transaction of its own.
    void keepOnlyForProjectFile(std::string_view stamp);
    void rememberProjectFile(std::string_view stamp);

    // Removes everything stored for nodes other than the given ones and
    // gives the freed space back to the file system. Takes the lock and a
    // transaction of its own; call it with no transaction open.
    void keepOnlyNodes(std::span<const int> nodes);
    // The same for the node ids from first to last alone, without giving
    // the space back: a large cache is cleared a range at a time.
    void keepOnlyNodesBetween(int first, int last, std::span<const int> nodes);
    void giveBackFreeSpace();

    Sqlite::SingleThreadedDatabase &database() const noexcept { return m_database; }
    // The reads in one read transaction: reading many layers' values and
    // images takes the file's read lock once, not once for each row.
    void readTogether(const std::function<void()> &reads) const;

private:
    Data &data() const;
    template<typename Read>
    void readUnlessBusy(Read &&read) const;
    bool acceptReportOf(NodeId node);
    bool finishCommit(bool keepWhenBusy);
    void rollback();
    void takeBackFailedCommit() noexcept;
    void writeInstanceProperty(PropertyId property, const InstancePropertyValue &value);

    Sqlite::SingleThreadedDatabase &m_database;
    std::unique_ptr<Data> m_data;
    std::function<bool(NodeId)> m_nodeExists;
    bool m_missedWrites = false;
    mutable bool m_heldRead = false;
};

// The reads in one read transaction of the cache; without one, as they come.
inline void readTogether(const ProjectCacheStorage *cache, const std::function<void()> &reads)
{
    if (cache)
        cache->readTogether(reads);
    else
        reads();
}

} // namespace DesignerCore
