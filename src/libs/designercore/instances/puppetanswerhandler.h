#pragma once

#include <qmlpuppetcommunication/nodeinstanceclientinterface.h>

#include <QTimer>

#include <exception>
#include <optional>
#include <string>

namespace DesignerCore {
class ProjectCacheWriter;
class ProjectModelPuppetCallbacks;
} // namespace DesignerCore

namespace Instances {

// What a failure of the project cache's write is told as.
std::string cacheFailureText(const std::exception &error);

// The main program's answer side: writes what the puppets report into the
// open project's cache and then announces it through the project model.
// While no store is attached every answer is dropped.
class PuppetAnswerHandler : public QmlPuppetCommunication::NodeInstanceClientInterface
{
public:
    PuppetAnswerHandler();
    ~PuppetAnswerHandler();
    PuppetAnswerHandler(const PuppetAnswerHandler &) = delete;
    PuppetAnswerHandler &operator=(const PuppetAnswerHandler &) = delete;

    // Replacing or detaching the store closes an open image batch first.
    void setStore(DesignerCore::ProjectCacheWriter *store);
    void setModel(DesignerCore::ProjectModelPuppetCallbacks *model) { m_model = model; }
    DesignerCore::ProjectCacheWriter *store() const { return m_store; }
    bool isBatchOpen() const { return m_batch.has_value(); }
    // Whether written answers wait in an open transaction for another
    // program's read of the cache to end.
    bool isCommitHeld() const { return m_held; }

    void informationChanged(const QmlPuppetCommunication::InformationChanged &command) override;
    void valuesChanged(const QmlPuppetCommunication::ValuesChanged &command) override;
    void imageRendered(std::int32_t instanceId, const QImage &image) override;
    void imageBatchStarted() override;
    void imageBatchFinished() override;
    void imageBatchCancelled() override;
    void puppetAlive() override {}

private:
    // Writes inside the open batch, or in a transaction of their own; keeps
    // the answer instead while another program writes the cache or the disk
    // refuses it.
    template<typename Writes, typename Keep>
    void write(Writes &&writes, Keep &&keep);
    template<typename Writes>
    void writeInOpenTransaction(Writes &&writes);
    void keepUntilWritable();
    void writeKept();
    void refused(const std::exception &error);
    void writable();
    void closeBatch();
    void commitOrHold();
    void settleHeld() noexcept;
    void dropHeld() noexcept;

    struct Batch
    {
        DesignerCore::ProjectCacheWriter *store = nullptr;
        bool committed = false;
        // Images handed to the store since it last wrote them.
        int unwritten = 0;
        // False while another program writes the cache or the disk refuses
        // it: the pass is kept.
        bool open = true;
    };

    DesignerCore::ProjectCacheWriter *m_store = nullptr;
    DesignerCore::ProjectModelPuppetCallbacks *m_model = nullptr;
    std::optional<Batch> m_batch;
    // The store's transaction stays open while its commit is held off, and
    // takes the next answers; the timer tries the commit again meanwhile.
    bool m_held = false;
    // Answers wait in the store's memory for another program's write of the
    // cache to end, or for the disk's room; the timer tries again meanwhile.
    bool m_keeping = false;
    // The disk refused the last write (full, failing): answers are kept
    // until the timer's try succeeds.
    bool m_refused = false;
    std::string m_refusal;
    QTimer m_retry;
};

} // namespace Instances
