#include "puppetanswerhandler.h"

#include <designercore/projectmodel/projectmodel.h>
#include <designercore/projectstorage/projectcachestorage.h>
#include <sqlite/sqliteexception.h>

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

// A cache the disk refuses (full, failing) is tried again after a while,
// longer at each refusal: each try writes all that waits.
constexpr int refusedRetryMilliseconds = 250;
constexpr int refusedRetryMostMilliseconds = 8000;

} // namespace

std::string cacheFailureText(const std::exception &error)
{
    if (const auto *withMessage = dynamic_cast<const Sqlite::ExceptionWithMessage *>(&error);
        withMessage && !withMessage->message().empty()) {
        return "the project cache could not be written: " + std::string(withMessage->message().toStringView());
    }
    return error.what();
}

PuppetAnswerHandler::PuppetAnswerHandler()
{
    m_retry.setInterval(heldCommitRetryMilliseconds);
    QObject::connect(&m_retry, &QTimer::timeout, [this] {
        if (!(m_held || m_keeping) || m_batch || !m_store) {
            m_retry.stop();
            return;
        }
        if (!m_held) {
            writeKept();
            return;
        }
        try {
            commitOrHold();
        } catch (const std::exception &error) {
            refused(error);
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
    // What is still pending (removed nodes' empty images, the answers kept
    // while another program wrote the cache) reaches the cache before the
    // project goes, if the other program lets go within the busy timeout.
    // The project goes either way: thrown, the close stopped halfway; what
    // was not written the cache knows it missed, and it is not trusted at
    // the next open.
    try {
        closeBatch();
        if (m_store) {
            if (!m_held)
                m_store->beginTransaction();
            writeInOpenTransaction([&] { m_store->storeInstanceImages(); });
        }
    } catch (const std::exception &error) {
        qWarning() << "Writing the answers into the project cache failed:" << error.what();
    }
    settleHeld();
    dropHeld();
    m_keeping = false;
    writable();
    m_store = store;
}

void PuppetAnswerHandler::keepUntilWritable()
{
    m_keeping = true;
    if (!m_retry.isActive())
        m_retry.start();
}

// Once the other program lets go, or the disk has room again, what was
// kept goes first, then the images that waited with it.
void PuppetAnswerHandler::writeKept()
{
    try {
        if (!m_store->beginTransactionUnlessBusy()) {
            keepUntilWritable();
            return;
        }
        writeInOpenTransaction([] {});
    } catch (const std::exception &error) {
        refused(error);
    }
}

// The answer is kept as for another program's lock, and announced: the
// cache is only a cache, and the canvas stopped following every change for
// as long as the disk had no room. Told once for each cause.
void PuppetAnswerHandler::refused(const std::exception &error)
{
    std::string text = cacheFailureText(error);
    if (!m_refused || text != m_refusal)
        qWarning().noquote() << "Writing the answers into the project cache failed, they are kept until it can be "
                                "written:"
                             << QString::fromStdString(text);
    m_refusal = std::move(text);
    m_retry.setInterval(m_refused ? std::min(m_retry.interval() * 2, refusedRetryMostMilliseconds)
                                  : refusedRetryMilliseconds);
    m_refused = true;
    keepUntilWritable();
}

void PuppetAnswerHandler::writable()
{
    if (!std::exchange(m_refused, false))
        return;
    m_refusal.clear();
    m_retry.setInterval(heldCommitRetryMilliseconds);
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
    if (!batch.open) {
        if (m_refused)
            keepUntilWritable();
        else
            writeKept();
        return;
    }
    try {
        try {
            batch.store->storeInstanceImages();
        } catch (...) {
            batch.store->rollbackKeepingReports();
            throw;
        }
        commitOrHold();
        writable();
    } catch (const std::exception &error) {
        refused(error);
    }
}

template<typename Writes, typename Keep>
void PuppetAnswerHandler::write(Writes &&writes, Keep &&keep)
{
    // A refused write is tried again by the timer alone: at each answer, a
    // pass of thousands wrote all that waited again each time.
    if (m_refused) {
        keep();
        return;
    }
    if (m_batch) {
        if (!m_batch->open) {
            keep();
            return;
        }
        try {
            writes();
        } catch (const std::exception &error) {
            // What the pass wrote so far is kept again with the transaction's end.
            m_batch->open = false;
            try {
                m_store->rollbackKeepingReports();
            } catch (...) {
            }
            keep();
            refused(error);
        }
        return;
    }
    try {
        // Another program writing the cache is not waited for: the answer is
        // kept, announced as any, and written once it lets go.
        if (!m_held && !m_store->beginTransactionUnlessBusy()) {
            keep();
            keepUntilWritable();
            return;
        }
        writeInOpenTransaction(writes);
    } catch (const std::exception &error) {
        keep();
        refused(error);
    }
}

// What was kept goes first.
template<typename Writes>
void PuppetAnswerHandler::writeInOpenTransaction(Writes &&writes)
{
    const bool kept = std::exchange(m_keeping, false);
    try {
        m_store->storeKeptReports();
        if (kept)
            m_store->storeInstanceImages();
        writes();
    } catch (...) {
        dropHeld();
        m_store->rollbackKeepingReports();
        throw;
    }
    commitOrHold();
    writable();
}

void PuppetAnswerHandler::informationChanged(const InformationChanged &command)
{
    if (!m_store || !m_model || command.information.empty())
        return;
    write(
        [&] {
            for (const InstanceInformation &record : command.information)
                m_store->storeInstanceInfo(DesignerCore::NodeId{record.instanceId}, record.information);
        },
        [&] {
            for (const InstanceInformation &record : command.information)
                m_store->keepInstanceInfo(DesignerCore::NodeId{record.instanceId}, record.information);
        });
    m_model->instancesInformationChanged(command.information);
}

void PuppetAnswerHandler::valuesChanged(const ValuesChanged &command)
{
    if (!m_store || !m_model || command.values.empty())
        return;
    write([&] { m_store->storeInstanceProperties(command.values); },
          [&] { m_store->keepInstanceProperties(command.values); });
    for (const PropertyEntry &entry : command.values)
        m_model->instanceValueChanged(DesignerCore::PropertyId::create(entry.key), entry.value);
}

void PuppetAnswerHandler::imageRendered(std::int32_t instanceId, const QImage &image)
{
    if (!m_store || !m_model)
        return;
    write(
        [&] {
            m_store->setInstanceImage(DesignerCore::NodeId{instanceId}, image);
            // Outside a pass the image is a pass of its own.
            if (!m_batch) {
                m_store->storeInstanceImages();
            } else if (++m_batch->unwritten >= imagesPerWrite) {
                m_store->storeInstanceImages();
                m_batch->unwritten = 0;
            }
        },
        // Only in memory: the store writes it with the kept reports.
        [&] { m_store->setInstanceImage(DesignerCore::NodeId{instanceId}, image); });
    m_model->instanceImageChanged(DesignerCore::NodeId{instanceId}, image);
}

void PuppetAnswerHandler::imageBatchStarted()
{
    if (!m_store)
        return;
    closeBatch();
    // A held transaction becomes the pass's; while another program writes
    // the cache, the pass's answers are kept.
    const bool held = m_held;
    dropHeld();
    bool open = held;
    try {
        open = open || (!m_refused && m_store->beginTransactionUnlessBusy());
        if (open) {
            // The pass's images are written with it; what waited goes first.
            m_keeping = false;
            try {
                m_store->storeKeptReports();
            } catch (...) {
                open = false;
                m_store->rollbackKeepingReports();
                throw;
            }
        }
    } catch (const std::exception &error) {
        refused(error);
    }
    m_batch = Batch{m_store, false, 0, open};
    if (!open)
        m_keeping = true;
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
