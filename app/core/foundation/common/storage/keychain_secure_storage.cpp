#include "core/foundation/common/storage/keychain_secure_storage.h"

#include "core/foundation/common/user_errors.h"
#include "core/foundation/logger.h"

#include <QPointer>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <future>
#include <mutex>

namespace velmora {
namespace {

struct JobOutcome
{
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// A desktop without a keychain service stays so for the whole run: said once, as a warning, and
// the callers treat the failure as "nothing stored" without logging it again.
void warnOnceNoKeychain(const QString &detail)
{
    static std::once_flag once;
    std::call_once(once, [&] {
        getLogger("keychain")
            .warning(QStringLiteral(
                         "No keychain service is running (GNOME Keyring or KWallet): sign-ins "
                         "and keys are not kept between starts"),
                detail);
    });
}

// No Secret Service and no KWallet: many Linux desktops have neither, and the library then
// answers OtherError "Unknown error" rather than NoBackendAvailable.
Failure keychainFailure(const JobOutcome &outcome, const QString &what)
{
    if (outcome.error == QKeychain::NoBackendAvailable || outcome.error == QKeychain::OtherError) {
        warnOnceNoKeychain(outcome.errorText);
        return keychainUnavailableFailure(what
            + QStringLiteral("no keychain service (Secret Service or KWallet) can be reached: ")
            + outcome.errorText);
    }
    return Failure(what + outcome.errorText, FailureKind::io);
}

/// One thread for every keychain job of the process: the keychain library keeps process-wide
/// state (its job queue) that two threads must not touch, so two stores never get a thread
/// each. It lives as long as the process.
struct KeychainThread
{
    QThread thread;
    QObject *context = nullptr; // lives on the keychain thread

    KeychainThread()
    {
        thread.setObjectName(QStringLiteral("velmora-keychain"));
        thread.start();
        context = new QObject;
        context->moveToThread(&thread);
    }
};

KeychainThread &keychainThread()
{
    static auto *shared = new KeychainThread;
    return *shared;
}

} // namespace

struct KeychainSecureStorage::Impl
{
    QString service;
    std::chrono::milliseconds timeout;
    QThread &thread = keychainThread().thread;
    QObject *context = keychainThread().context;

    // Builds the job on the keychain thread and waits for it here.
    Result<JobOutcome> run(const std::function<QKeychain::Job *(QObject *parent)> &makeJob) const
    {
        if (QThread::currentThread() == &thread)
            return Failure(
                QStringLiteral("Keychain call made on the keychain thread"), FailureKind::io);
        auto promise = std::make_shared<std::promise<JobOutcome>>();
        std::future<JobOutcome> future = promise->get_future();
        QMetaObject::invokeMethod(
            context,
            [ctx = context, makeJob, promise] {
                QKeychain::Job *job = makeJob(ctx);
                job->setAutoDelete(true);
                QObject::connect(job, &QKeychain::Job::finished, ctx, [promise](QKeychain::Job *j) {
                    JobOutcome outcome;
                    outcome.error = j->error();
                    outcome.errorText = j->errorString();
                    if (auto *reader = qobject_cast<QKeychain::ReadPasswordJob *>(j))
                        outcome.text = reader->textData();
                    promise->set_value(outcome);
                });
                job->start();
            },
            Qt::QueuedConnection);
        if (future.wait_for(timeout) != std::future_status::ready)
            return Failure(
                QStringLiteral("The keychain did not answer in time"), FailureKind::timeout);
        return future.get();
    }
};

KeychainSecureStorage::KeychainSecureStorage(
    const QString &serviceName, std::chrono::milliseconds timeout)
    : d(std::make_unique<Impl>())
{
    d->service = serviceName;
    d->timeout = timeout;
}

// A job still under way finishes on the shared thread; its answer then reaches no one.
KeychainSecureStorage::~KeychainSecureStorage() = default;

Result<std::optional<QString>> KeychainSecureStorage::read(const QString &key) const
{
    const QString service = d->service;
    auto outcome = d->run([service, key](QObject *parent) {
        auto *job = new QKeychain::ReadPasswordJob(service, parent);
        job->setKey(key);
        return job;
    });
    if (outcome.isFailure())
        return outcome.error();
    if (outcome.value().error == QKeychain::EntryNotFound)
        return std::optional<QString>();
    if (outcome.value().error != QKeychain::NoError)
        return keychainFailure(outcome.value(), QStringLiteral("Keychain cannot be read: "));
    return std::optional<QString>(outcome.value().text);
}

VoidResult KeychainSecureStorage::write(const QString &key, const QString &value)
{
    const QString service = d->service;
    auto outcome = d->run([service, key, value](QObject *parent) {
        auto *job = new QKeychain::WritePasswordJob(service, parent);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
    if (outcome.isFailure())
        return outcome.error();
    if (outcome.value().error != QKeychain::NoError)
        return keychainFailure(outcome.value(), QStringLiteral("Keychain cannot be written: "));
    return {};
}

VoidResult KeychainSecureStorage::remove(const QString &key)
{
    const QString service = d->service;
    auto outcome = d->run([service, key](QObject *parent) {
        auto *job = new QKeychain::DeletePasswordJob(service, parent);
        job->setKey(key);
        return job;
    });
    if (outcome.isFailure())
        return outcome.error();
    const QKeychain::Error error = outcome.value().error;
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        return keychainFailure(
            outcome.value(), QStringLiteral("Keychain entry cannot be removed: "));
    return {};
}

} // namespace velmora
