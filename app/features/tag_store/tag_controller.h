// Tag store, tag controller and the Oura tag import, over the relational store. Above the query
// engine, whose tag readers it registers.
#pragma once

#include "core/foundation/types/result.h"
#include "models/tags/tag_rows.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class ServiceRegistry;
class VelmoraDatabase;
class WatchedSelect;

/// The one state holder of the tag types of a running application: the current rows of
/// abstract_tags (kept by a watch), every typed tag on request, and the guarded writes of the
/// tag settings. Store failures become errorMessage; nothing is thrown. Interface thread only.
class TagController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)

public:
    explicit TagController(ServiceRegistry &registry, QObject *parent = nullptr);
    ~TagController() override;

    /// Takes the database from the registry, watches the tag types and loads the typed tags
    /// off the interface thread; returns at once. Fails when the database is not registered or
    /// when called a second time.
    VoidResult initialize();
    /// Reloads typedTags; onDone (optional) gets whether it worked.
    void loadTypedTags(std::function<void(bool ok)> onDone = {});

    /// The types whose display name contains the query, ignoring case; every type for "".
    std::vector<AbstractTag> getAbstractTagSuggestions(const QString &query) const;

    /// Upsert of the type; onDone gets whether it was stored. The watch brings the new list.
    void insertAbstractTag(const AbstractTag &tag, std::function<void(bool ok)> onDone = {});
    void updateAbstractTag(
        const QString &id, const AbstractTag &tag, std::function<void(bool ok)> onDone = {});
    /// Stops the watch.
    void dispose();

    const std::vector<AbstractTag> &abstractTags() const { return m_abstractTags; }
    const std::vector<TypedTag> &typedTags() const { return m_typedTags; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

Q_SIGNALS:
    void abstractTagsChanged();
    void typedTagsChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    void setLoading(bool loading);
    void setError(std::optional<QString> message);
    /// Runs a write off the interface thread; a failure sets "<prefix><error>".
    void runWrite(std::function<VoidResult(VelmoraDatabase &)> write, QString failurePrefix,
        std::function<void(bool)> onDone);

    ServiceRegistry &m_registry;
    std::shared_ptr<VelmoraDatabase> m_db;
    std::vector<AbstractTag> m_abstractTags;
    std::vector<TypedTag> m_typedTags;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    WatchedSelect *m_watch = nullptr;
    QObject *m_typedTagsRequests;
};

} // namespace velmora
