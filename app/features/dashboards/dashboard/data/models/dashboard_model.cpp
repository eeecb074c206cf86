/*
 * Converts a dashboard between its stored map and an immutable value, and gives it equality, a
 * hash and a text form. fromMap checks the type of each field before building anything, so a
 * caller gets a whole dashboard or the first failure met. toMap writes the same keys back, and
 * copyWith is the way to a changed value. The version fields are parsed and written by the shared
 * Versionable helpers.
 */
#include "features/dashboards/dashboard/data/models/dashboard_model.h"

#include <QRegularExpression>

#include <functional>

namespace velmora {
namespace {

// Folds one value into the seed. The seed is shifted into the sum, so the result depends on the
// order of the values, as a widget list needs.
void combine(size_t &seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

size_t hashOf(const std::optional<DateTime> &d)
{
    // The UTC flag is mixed in, so the same instant held as local and as UTC time hashes
    // differently; an absent date has a fixed hash.
    return d ? std::hash<int64_t>()(d->microsecondsSinceEpoch()) ^ size_t(d->isUtc()) : 0x51u;
}

QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

QString optionalText(const std::optional<DateTime> &date)
{
    return date ? date->toIso8601String() : QStringLiteral("null");
}

Failure typeFailure(const QString &key, const char *expected)
{
    return Failure(
        QStringLiteral("\"%1\" must be %2").arg(key, QLatin1String(expected)), FailureKind::type);
}

} // namespace

QString dashboardLayoutTypeName(DashboardLayoutType type)
{
    return type == DashboardLayoutType::lane ? QStringLiteral("lane") : QStringLiteral("grid");
}

bool isDashboardFileId(QStringView id)
{
    // Compiled once, on the first call, and shared by later ones.
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(id.toString()).hasMatch();
}

Dashboard::Dashboard(QString name, QString id, DashboardLayoutType layoutType,
    std::vector<VelmoraWidgetSpecV2> widgets, bool isPublic, VersionFields version)
    : m_name(std::move(name)), m_id(std::move(id)), m_layoutType(layoutType),
      m_widgets(std::move(widgets)), m_isPublic(isPublic), m_version(std::move(version))
{
}

Result<Dashboard> Dashboard::fromMap(const ValueMap &map)
{
    auto version = Versionable::parseVersion(map);
    if (!version)
        return version.error();

    // Here and for the other fields null passes the type check and a default follows; only a value
    // of a wrong type is rejected.
    const Value &layout = map.value(u"layoutType");
    if (!layout.isNull() && !layout.isString())
        return typeFailure(QStringLiteral("layoutType"), "text");
    // Any text but "lane" becomes grid, so an unknown layout name does not reject the file, and
    // toMap then writes it as "grid".
    const DashboardLayoutType layoutType = layout.toString() == QLatin1String("lane")
        ? DashboardLayoutType::lane
        : DashboardLayoutType::grid;

    QString texts[2];
    const char *textKeys[2] = {"name", "id"};
    for (int i = 0; i < 2; ++i) {
        const Value &v = map.value(QString::fromLatin1(textKeys[i]));
        if (!v.isNull() && !v.isString())
            return typeFailure(QString::fromLatin1(textKeys[i]), "text");
        // The id is taken as it stands; its UUID form is checked by the repository when saving or
        // deleting.
        texts[i] = v.toString();
    }

    std::vector<VelmoraWidgetSpecV2> widgets;
    const Value &list = map.value(u"widgets");
    if (!list.isNull() && !list.isList())
        return typeFailure(QStringLiteral("widgets"), "a list");
    widgets.reserve(list.toList().size());
    // One bad widget ends the whole read instead of being skipped, so a later save cannot write
    // back a list that has quietly lost entries.
    for (const Value &element : list.toList()) {
        // The widget reader takes any version as 2; only the number 2 is a current document.
        if (!element.isMap() || element["version"].asInt() != std::optional<int64_t>(2))
            return Failure(kUnsupportedWidgetVersionMessage, FailureKind::format);
        auto widget = VelmoraWidgetSpecV2::fromMap(element.toMap());
        if (!widget)
            return widget.error();
        widgets.push_back(std::move(widget).value());
    }

    const Value &flag = map.value(u"isPublic");
    if (!flag.isNull() && !flag.isBool())
        return typeFailure(QStringLiteral("isPublic"), "true or false");

    return Dashboard(texts[0], texts[1], layoutType, std::move(widgets), flag.toBool(false),
        std::move(version).value());
}

ValueMap Dashboard::toMap() const
{
    ValueMap m;
    m.insert(QStringLiteral("name"), m_name);
    m.insert(QStringLiteral("id"), m_id);
    m.insert(QStringLiteral("layoutType"), dashboardLayoutTypeName(m_layoutType));
    // Widgets keep their list order, which equality and hash also depend on.
    ValueList widgets;
    widgets.reserve(m_widgets.size());
    for (const VelmoraWidgetSpecV2 &w : m_widgets)
        widgets.push_back(Value(w.toMap()));
    m.insert(QStringLiteral("widgets"), std::move(widgets));
    m.insert(QStringLiteral("isPublic"), m_isPublic);
    m_version.appendTo(m);
    return m;
}

Dashboard Dashboard::copyWith(
    std::optional<QString> name, std::optional<std::vector<VelmoraWidgetSpecV2>> widgets) const
{
    // Works on a copy, so this dashboard stays as it was. An absent argument keeps the field,
    // while a present but empty list removes all widgets. updatedAt is not moved forward.
    Dashboard d = *this;
    if (name)
        d.m_name = std::move(*name);
    if (widgets)
        d.m_widgets = std::move(*widgets);
    return d;
}

bool Dashboard::operator==(const Dashboard &o) const
{
    // The widget list is compared last, so a difference in a cheaper field ends the comparison
    // before it.
    return m_name == o.m_name && m_id == o.m_id && m_layoutType == o.m_layoutType
        && m_isPublic == o.m_isPublic && m_version.fileVersion == o.m_version.fileVersion
        && m_version.updatedAt == o.m_version.updatedAt
        && m_version.createdAt == o.m_version.createdAt && m_widgets == o.m_widgets;
}

size_t Dashboard::hash() const
{
    // Starting from the size and folding in each widget makes both length and order count.
    size_t listHash = m_widgets.size();
    for (const VelmoraWidgetSpecV2 &w : m_widgets)
        combine(listHash, w.hash());
    // Uses the same fields as operator==; a field added here must be compared there too, or equal
    // dashboards could hash differently. The shifts keep equal parts from cancelling out: without
    // them, a name equal to the id would XOR to 0.
    return qHash(m_name) ^ (qHash(m_id) << 1) ^ (size_t(m_layoutType) << 2) ^ listHash
        ^ (size_t(m_isPublic) << 3)
        ^ (m_version.fileVersion ? qHash(*m_version.fileVersion) : 0x77u)
        ^ (hashOf(m_version.updatedAt) << 4) ^ (hashOf(m_version.createdAt) << 5);
}

QString Dashboard::toString() const
{
    QStringList widgets;
    for (const VelmoraWidgetSpecV2 &w : m_widgets)
        widgets.push_back(w.toString());
    return QStringLiteral("Dashboard(name: %1, id: %2, layoutType: DashboardLayoutType.%3, "
                          "widgets: [%4], isPublic: %5, fileVersion: %6, updatedAt: %7, "
                          "createdAt: %8)")
        .arg(m_name, m_id, dashboardLayoutTypeName(m_layoutType),
            widgets.join(QStringLiteral(", ")),
            m_isPublic ? QStringLiteral("true") : QStringLiteral("false"),
            optionalText(m_version.fileVersion), optionalText(m_version.updatedAt),
            optionalText(m_version.createdAt));
}

} // namespace velmora
