#include "puppetanswerhandler.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>

#include <QDebug>

#include <exception>

using namespace QmlPuppetCommunication;

namespace Instances {

namespace {

// A pass's images are written as they come, in slices, inside its
// transaction: the pass of a large page then ends without writing tens of
// thousands of images at once while the canvas waits.
constexpr int imagesPerWrite = 500;

// Another program reading the cache (a viewer of SQLite files, a backup)
// holds its lock for as long as it likes; waited for, the program answered
// nothing meanwhile.
constexpr int heldCommitRetryMilliseconds = 50;

} // namespace

PuppetAnswerHandler::PuppetAnswerHandler()
{
    m_retry.setInterval(heldCommitRetryMilliseconds);
    QObject::connect(&m_retry, &QTimer::timeout, [this] {
        if (!m_held || m_batch || !m_store) {
            m_retry.stop();
            return;
        }
        try {
            commitOrHold();
        } catch (const std::exception &error) {
            qWarning() << "Writing the answers into the project cache failed:" << error.what();
        }
    });
}

PuppetAnswerHandler::~PuppetAnswerHandler()
{
    try {
        closeBatch();
        settleHeld();
    } catch (const std::exception &error) {
        qWarning() << "Closing the image batch failed:" << error.what();
    }
}

void PuppetAnswerHandler::setStore(DesignerCore::ProjectCacheWriter *store)
{
    if (store == m_store)
        return;
    try {
        closeBatch();
        // What is still pending (removed nodes' empty images) reaches the
        // cache before the project goes.
        if (m_store)
            write([&] { m_store->storeInstanceImages(); });
        settleHeld();
    } catch (...) {
        dropHeld();
        m_store = store;
        throw;
    }
    m_store = store;
}

void PuppetAnswerHandler::dropHeld() noexcept
{
    m_held = false;
    m_retry.stop();
}

void PuppetAnswerHandler::commitOrHold()
{
    bool committed = false;
    try {
        committed = m_store->commitTransactionUnlessBusy();
    } catch (...) {
        dropHeld();
        throw;
    }
    m_held = !committed;
    if (!m_held)
        m_retry.stop();
    else if (!m_retry.isActive())
        m_retry.start();
}

// Before the store goes the held transaction ends: committed once the other
// program lets go within a while, else taken back, and the cache is not
// trusted at the next open.
void PuppetAnswerHandler::settleHeld() noexcept
{
    if (!m_held)
        return;
    dropHeld();
    try {
        m_store->commitTransaction();
    } catch (const std::exception &error) {
        qWarning() << "Writing the answers into the project cache failed:" << error.what();
    }
}

// An unfinished batch holds only information and values already announced
// to the observers; keeping them is what the observers saw. The pass's images
// go to the cache with it and leave memory: a pass may hold hundreds of MB.
void PuppetAnswerHandler::closeBatch()
{
    if (!m_batch)
        return;
    const Batch batch = *m_batch;
    m_batch.reset();
    if (batch.committed)
        return;
    try {
        batch.store->storeInstanceImages();
    } catch (...) {
        batch.store->rollbackTransaction();
        throw;
    }
    commitOrHold();
}

template<typename Writes>
void PuppetAnswerHandler::write(Writes &&writes)
{
    if (m_batch) {
        writes();
        return;
    }
    if (!m_held)
        m_store->beginTransaction();
    try {
        writes();
    } catch (...) {
        dropHeld();
        m_store->rollbackTransaction();
        throw;
    }
    commitOrHold();
}

void PuppetAnswerHandler::informationChanged(const InformationChanged &command)
{
    if (!m_store || !m_model || command.information.empty())
        return;
    write([&] {
        for (const InstanceInformation &record : command.information)
            m_store->storeInstanceInfo(DesignerCore::NodeId{record.instanceId}, record.information);
    });
    m_model->instancesInformationChanged(command.information);
}

void PuppetAnswerHandler::valuesChanged(const ValuesChanged &command)
{
    if (!m_store || !m_model || command.values.empty())
        return;
    write([&] { m_store->storeInstanceProperties(command.values); });
    for (const PropertyEntry &entry : command.values)
        m_model->instanceValueChanged(DesignerCore::PropertyId::create(entry.key), entry.value);
}

void PuppetAnswerHandler::imageRendered(std::int32_t instanceId, const QImage &image)
{
    if (!m_store || !m_model)
        return;
    write([&] {
        m_store->setInstanceImage(DesignerCore::NodeId{instanceId}, image);
        // Outside a pass the image is a pass of its own.
        if (!m_batch) {
            m_store->storeInstanceImages();
        } else if (++m_batch->unwritten >= imagesPerWrite) {
            m_store->storeInstanceImages();
            m_batch->unwritten = 0;
        }
    });
    m_model->instanceImageChanged(DesignerCore::NodeId{instanceId}, image);
}

void PuppetAnswerHandler::imageBatchStarted()
{
    if (!m_store)
        return;
    closeBatch();
    // A held transaction becomes the pass's.
    const bool held = m_held;
    dropHeld();
    if (!held)
        m_store->beginTransaction();
    m_batch = Batch{m_store, false};
}

void PuppetAnswerHandler::imageBatchFinished()
{
    closeBatch();
}

void PuppetAnswerHandler::imageBatchCancelled()
{
    closeBatch();
}

} // namespace Instances
