/*
 * Defines how a widget's look is held in memory: an abstract base with one concrete struct per
 * view. Users hold a WidgetPresentationPtr, which points to const; the structs' fields are public
 * and writable, so it is this pointer that makes a shared presentation immutable. PresentationKind
 * gives the structs their view and a comparison that works through the base, while each struct
 * brings its own map conversion and hash. To alter a shared presentation, call copyWith where the
 * kind has one and store the returned value as a new object.
 */
#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/velmora_variable.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

// Declared ahead so that the pointer alias exists before the class body, whose own functions
// return it.
class WidgetPresentation;
using WidgetPresentationPtr = std::shared_ptr<const WidgetPresentation>;

/// How a widget shows its data: one immutable kind per widget view, chosen by "view".
class WidgetPresentation
{
public:
    virtual ~WidgetPresentation() = default;
    virtual WidgetView view() const = 0;
    /// Starts with "view"; then the kind's keys in their fixed order.
    virtual ValueMap toMap() const = 0;
    // Equal presentations must give equal hashes, while unequal ones may collide. A field added to
    // a kind takes part in its defaulted operator== at once, but has to be added to read, toMap
    // and hash by hand.
    virtual size_t hash() const = 0;
    /// True only for the same kind with equal fields.
    virtual bool equals(const WidgetPresentation &other) const = 0;

    /// "view" must be a text naming a view exactly (no "WidgetView." prefix); otherwise
    /// "Unknown WidgetView: <view>". Fieldless kinds ignore every other key.
    static Result<WidgetPresentationPtr> fromMap(const ValueMap &map);
    // Picks the kind and returns it behind the base pointer. The structs below declare a static
    // read of their own that hides this one and returns the struct by value.
    static WidgetPresentationPtr read(const ValueMap &map); // throws ModelError

    // Lets two presentations be compared through base references; the virtual equals then finds
    // the concrete type.
    bool operator==(const WidgetPresentation &other) const { return equals(other); }
};

/// Shared plumbing of the kinds: equality through the concrete type's operator==.
template<typename Self, WidgetView View> struct PresentationKind : WidgetPresentation
{
    // The view as a constant of the type, so that a kind's functions can use it without a virtual
    // call, for example as hash seed and for the "view" key.
    static constexpr WidgetView kView = View;
    WidgetView view() const override { return View; }
    bool equals(const WidgetPresentation &other) const override
    {
        // The view is compared first because the cast of other is valid only if it really is a
        // Self; && stops before the cast when the views differ. This depends on no two types
        // sharing a view. The comparison then uses Self's operator==, which also compares this
        // base. The base's own operator== below must stay: without it the one inherited from
        // WidgetPresentation would be chosen, which calls equals again and never ends.
        return other.view() == View
            && static_cast<const Self &>(*this) == static_cast<const Self &>(other);
    }
    // The kinds default their operator== over their fields; this base holds none.
    bool operator==(const PresentationKind &) const { return true; }
};

struct StatCardPresentation final : PresentationKind<StatCardPresentation, WidgetView::statCard>
{
    CalculationType calculationType = CalculationType::sum;
    CalculationTimeType timeType = CalculationTimeType::daily;

    // Does not look at "view", so the caller must already know that the map describes this kind;
    // WidgetPresentation::read makes sure of that.
    static StatCardPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    // Compares the base, which is always equal, and then the fields in the order they are
    // declared, so new fields are included without further work.
    bool operator==(const StatCardPresentation &) const = default;

    // An unset member means "leave as it is", so a caller names just the fields to change.
    struct Changes
    {
        std::optional<CalculationType> calculationType {};
        std::optional<CalculationTimeType> timeType {};
    };
    // Returns a separate value, not a shared pointer; this object does not change.
    StatCardPresentation copyWith(const Changes &c) const;
};

struct ProgressBarPresentation final
    : PresentationKind<ProgressBarPresentation, WidgetView::progressBar>
{
    double target = 0.0;
    // Unset is a valid state, not an error; the map then has no "limitType" key.
    std::optional<LimitType> limitType;
    CalculationType calculationType = CalculationType::sum;
    bool circular = false;

    static ProgressBarPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const ProgressBarPresentation &) const = default;

    struct Changes
    {
        std::optional<double> target {};
        // Can set or replace the limit type but not clear it, since unset already means "no
        // change".
        std::optional<LimitType> limitType {};
        std::optional<CalculationType> calculationType {};
        std::optional<bool> circular {};
    };
    ProgressBarPresentation copyWith(const Changes &c) const;
};

struct ProgressCalendarPresentation final
    : PresentationKind<ProgressCalendarPresentation, WidgetView::progressCalendar>
{
    double target = 0.0;
    std::optional<LimitType> limitType;
    CalculationType calculationType = CalculationType::sum;
    bool startOnMonday = false;
    // This initial value and the others here are repeated as fallbacks in read; both places must
    // agree.
    bool showWeekDayLabels = true;
    bool showTargetInfo = true;
    bool showYearToggle = false;
    CalendarType calendarType = CalendarType::monthly;

    static ProgressCalendarPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const ProgressCalendarPresentation &) const = default;

    struct Changes
    {
        // Covers all eight fields, so a new field needs a member here and a matching step in
        // copyWith.
        std::optional<double> target {};
        std::optional<LimitType> limitType {};
        std::optional<CalculationType> calculationType {};
        std::optional<bool> startOnMonday {};
        std::optional<bool> showWeekDayLabels {};
        std::optional<bool> showTargetInfo {};
        std::optional<bool> showYearToggle {};
        std::optional<CalendarType> calendarType {};
    };
    ProgressCalendarPresentation copyWith(const Changes &c) const;
};

/// Rows ordered by orderBy (descending while orderType is unset), then the first maxItems.
struct TablePresentation final : PresentationKind<TablePresentation, WidgetView::table>
{
    QStringList columns;
    // Unset means that no limit is applied.
    std::optional<int64_t> maxItems;
    std::optional<QString> orderBy;
    std::optional<OrderType> orderType;
    bool showTags = true;

    static TablePresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const TablePresentation &) const = default;

    struct Changes
    {
        // A present list replaces all columns; to add one, pass the full new list.
        std::optional<QStringList> columns {};
        std::optional<int64_t> maxItems {};
        std::optional<QString> orderBy {};
        std::optional<OrderType> orderType {};
        std::optional<bool> showTags {};
    };
    TablePresentation copyWith(const Changes &c) const;
};

struct BasicCalendarPresentation final
    : PresentationKind<BasicCalendarPresentation, WidgetView::basicCalendar>
{
    // Order matters: it is kept in the map and counts for equality and hash.
    std::vector<VelmoraVariable> selectedMetrics;
    bool showPlannedSessions = true;
    bool showCompletedSessions = true;
    BasicCalendarViewMode viewMode = BasicCalendarViewMode::month;
    bool startOnMonday = false;
    bool showWeekDayLabels = true;
    CalendarType calendarType = CalendarType::monthly;

    static BasicCalendarPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const BasicCalendarPresentation &) const = default;
};

struct ClockGraphPresentation final
    : PresentationKind<ClockGraphPresentation, WidgetView::clockGraph>
{
    ClockFormat clockFormat = ClockFormat::hour24;
    // Has no default of its own, unlike displayMode; unset survives a trip through the map as a
    // missing key.
    std::optional<ClockGraphViewMode> viewMode;
    ClockGraphDisplayMode displayMode = ClockGraphDisplayMode::circular;
    std::optional<QString> selectedIntegration; // unset: all integrations
    bool showAverages = true;

    static ClockGraphPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const ClockGraphPresentation &) const = default;

    struct Changes
    {
        // The clock format and showAverages are not offered here, so a copy always keeps them.
        std::optional<ClockGraphViewMode> viewMode {};
        std::optional<ClockGraphDisplayMode> displayMode {};
        // The one field a copy can clear: the editor's "All" choice sets it back to unset.
        std::optional<std::optional<QString>> selectedIntegration {};
    };
    ClockGraphPresentation copyWith(const Changes &c) const;
};

struct SessionMapPresentation final
    : PresentationKind<SessionMapPresentation, WidgetView::sessionMap>
{
    bool useTagsColors = false;
    bool useSessionTypeColors = false;
    bool useDBScan = true;
    // This and dbscanMinPoints are the two DBSCAN parameters, the neighbourhood radius and the
    // number of points that make a dense spot. They are stored even while useDBScan is false.
    double dbscanEpsilonInMeters = 100.0;
    int64_t dbscanMinPoints = 2;
    bool useRouteSimilarity = true;
    double routeStrokeWidth = 3.0;
    std::optional<int64_t> maxItems;

    static SessionMapPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const SessionMapPresentation &) const = default;
};

struct TrainingSessionSamplesPresentation final
    : PresentationKind<TrainingSessionSamplesPresentation, WidgetView::trainingSessionSamples>
{
    // Used when the map has no "sampleVariables" key; read leaves this list alone in that case, so
    // this is the only place where the default is spelled out.
    QStringList sampleVariables {QStringLiteral("hr"), QStringLiteral("speed"),
        QStringLiteral("pace"), QStringLiteral("power")};
    bool showAverages = false;
    bool showMultipleGraphs = false;
    TrainingSessionSamplesXAxisMode xAxisMode = TrainingSessionSamplesXAxisMode::timeFromStart;

    static TrainingSessionSamplesPresentation read(const ValueMap &map);
    ValueMap toMap() const override;
    size_t hash() const override;
    bool operator==(const TrainingSessionSamplesPresentation &) const = default;
};

/// The kinds that carry nothing but their view; each has one shared instance.
template<WidgetView View>
struct FieldlessPresentation final : PresentationKind<FieldlessPresentation<View>, View>
{
    static WidgetPresentationPtr shared()
    {
        // Built on the first call, once even if several threads arrive together, and kept until
        // the program ends. Each view is a separate template instance and so has its own object.
        // Sharing works because the pointer gives const access only.
        static const WidgetPresentationPtr instance = std::make_shared<FieldlessPresentation>();
        return instance;
    }
    ValueMap toMap() const override { return ValueMap {{QStringLiteral("view"), enumName(View)}}; }
    // Adding the view's number gives each fieldless kind a hash of its own, while two objects of
    // one kind hash alike.
    size_t hash() const override { return 0x9e3779b9u + size_t(View); }
    // Both sides have the same view by type and there are no fields, so separately built objects
    // equal the shared one.
    bool operator==(const FieldlessPresentation &) const { return true; }
};

using TrainingSessionTemplatePresentation
    = FieldlessPresentation<WidgetView::trainingSessionTemplate>;
using RecentTrainingPresentation = FieldlessPresentation<WidgetView::recentTraining>;
using RecentSleepPresentation = FieldlessPresentation<WidgetView::recentSleep>;
using NotePresentation = FieldlessPresentation<WidgetView::note>;
using MarkdownPresentation = FieldlessPresentation<WidgetView::markdown>;
using PerformanceManagementPresentation = FieldlessPresentation<WidgetView::performanceManagement>;
using ReadinessPresentation = FieldlessPresentation<WidgetView::readiness>;

} // namespace velmora
