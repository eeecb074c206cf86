#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/versioned_record.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

enum class DashboardLayoutType { grid, lane };

/// "grid" / "lane".
QString dashboardLayoutTypeName(DashboardLayoutType type);

/// The message of a dashboard or payload whose widget is not of version 2.
inline const QString kUnsupportedWidgetVersionMessage = QStringLiteral(
    "Unsupported widget schema version. Expected VelmoraWidgetSpecV2 with version: 2.");

/// One dashboard of the home page: a named list of widget documents, stored as one file named
/// after its id. An immutable value.
class Dashboard : public Versionable
{
public:
    Dashboard(QString name, QString id, DashboardLayoutType layoutType,
        std::vector<VelmoraWidgetSpecV2> widgets, bool isPublic = false,
        VersionFields version = {});

    /// Reads a file's object. Wrong JSON types, bad dates and any widget that is not an object
    /// of "version" 2 (the number) reject the whole record.
    static Result<Dashboard> fromMap(const ValueMap &map);
    /// The file's object, keys in file order; version keys only when set.
    ValueMap toMap() const;

    /// A rename or a new widget list; id, layout, flag and version fields stay.
    Dashboard copyWith(std::optional<QString> name,
        std::optional<std::vector<VelmoraWidgetSpecV2>> widgets = {}) const;

    const QString &name() const { return m_name; }
    const QString &id() const { return m_id; }
    DashboardLayoutType layoutType() const { return m_layoutType; }
    const std::vector<VelmoraWidgetSpecV2> &widgets() const { return m_widgets; }
    bool isPublic() const { return m_isPublic; }
    VersionFields versionFields() const override { return m_version; }

    bool operator==(const Dashboard &other) const;
    bool operator!=(const Dashboard &other) const { return !(*this == other); }
    size_t hash() const;
    /// "Dashboard(name: …, id: …, layoutType: DashboardLayoutType.grid, widgets: […], …)".
    QString toString() const;

private:
    QString m_name;
    QString m_id;
    DashboardLayoutType m_layoutType;
    std::vector<VelmoraWidgetSpecV2> m_widgets;
    bool m_isPublic;
    VersionFields m_version;
};

/// True for the 8-4-4-4-12 hexadecimal form, either letter case: the only ids that may name a
/// dashboard file.
bool isDashboardFileId(QStringView id);

} // namespace velmora
