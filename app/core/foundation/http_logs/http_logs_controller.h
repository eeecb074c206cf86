#pragma once

#include "core/foundation/registry/service_registry.h"

#include <QObject>
#include <QString>

namespace velmora {

/// The state of a view of the request log: its search text.
class HttpLogsController : public QObject, public LifecycleService
{
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    explicit HttpLogsController(QObject *parent = nullptr);

    QString searchText() const { return m_searchText; }
    /// Called by the view's search field on every edit.
    void setSearchText(const QString &text);

Q_SIGNALS:
    void searchTextChanged(const QString &text);

private:
    QString m_searchText;
};

} // namespace velmora
