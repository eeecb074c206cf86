/*
 * Builds the details page of one day from its controller: header, headline figures, summary
 * sections and, if the day has minute classes, the class strip with a button that opens it in a
 * dialog. The page is never updated in place: a new day, look or date format runs rebuild(), which
 * replaces it whole and points m_content and m_graph into the new one. The width limit sits on
 * m_content, so it is applied again after each rebuild. createActivityDetailsView ties the day's
 * registration to the view's lifetime.
 */
#include "views/activity/activity/activity_details_view.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/common_texts.h"

#include "core/foundation/l10n/texts/activity_texts.h"

#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "views/activity/activity/activity_class_graph.h"
#include "views/activity/activity/activity_details_controller.h"
#include "views/activity/activity/activity_view_parts.h"
#include "views/activity/activity/activity_view_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

constexpr int kClassGraphHeightPx = 300;

// The page's texts are painted by the boxes holding them (PaintedTextBox): as labels, each with
// a sheet of its own for its slot's size, they made the page's build mostly the parsing and
// polish of those sheets.
QWidget *metricItem(
    const QString &label, const QString &value, const AppTheme &theme, QWidget *parent)
{
    auto *box = new PaintedTextBox(parent);
    box->setObjectName(QStringLiteral("metric_item"));
    box->setMinimumWidth(100);
    // The texts are painted rather than held in label widgets, so the box itself has to carry the
    // name that assistive tools read.
    box->setAccessibleName(label + QLatin1Char(' ') + value);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 16, 0);
    column->setSpacing(2);
    TextStyle big = theme.titleLarge;
    // Rounded to a whole point size: a 22 pt title gives 27.5 and so 28 pt.
    big.sizePt = std::round(big.sizePt * 1.25);
    column->addItem(activityText(box, label.toUpper(), theme.labelMedium, activityMutedColor(theme),
        QStringLiteral("metric_label")));
    column->addItem(activityText(box, value, big, theme.scheme.onSurface,
        QStringLiteral("metric_value"), int(QFont::Light)));
    return box;
}

QWidget *dataRow(const QString &label, const QString &value, const AppTheme &theme, QWidget *parent)
{
    auto *row = new PaintedTextBox(parent);
    row->setObjectName(QStringLiteral("data_row"));
    row->setAccessibleName(label + QStringLiteral(": ") + value);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->addItem(activityText(
        row, label, theme.bodyMedium, theme.scheme.onSurface, QStringLiteral("row_label")));
    // The stretch takes the spare width, which keeps the label at the left edge and the value at
    // the right one.
    layout->addStretch(1);
    layout->addItem(activityText(row, value, theme.labelLarge, theme.scheme.onSurface,
        QStringLiteral("row_value"), std::nullopt, Qt::AlignRight | Qt::AlignVCenter));
    return row;
}

void sectionDivider(QVBoxLayout *column, QWidget *parent)
{
    column->addSpacing(16);
    column->addWidget(activityDivider(parent, QStringLiteral("section_divider")));
    column->addSpacing(16);
}

QWidget *sectionTitle(const QString &text, const AppTheme &theme, QWidget *parent)
{
    // A copy, so the wider letter spacing stays with this title and does not reach the theme.
    TextStyle style = theme.titleSmall;
    style.letterSpacing = 1.2;
    auto *title = new PaintedTextBox(parent);
    title->setObjectName(QStringLiteral("section_title"));
    title->setAccessibleName(text);
    auto *layout = new QVBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(activityText(
        title, text, style, activityMutedColor(theme), QStringLiteral("section_title")));
    return title;
}

/// The dialog's body: a fixed share of the window, so the dialog takes that size.
class FullScreenBox : public QWidget
{
public:
    FullScreenBox(QSize hint, QWidget *parent) : QWidget(parent), m_hint(hint) { }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

} // namespace

// The shared pointer keeps the controller usable for as long as the view lives, even once its
// registration is gone. The order of the steps matters: m_scroll must be in place before the first
// rebuild(), and m_follower is made only after it, so the width class for that first page is
// applied at the end.
ActivityDetailsView::ActivityDetailsView(
    std::shared_ptr<ActivityDetailsController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller)), m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("ActivityDetailsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("activity_details_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The type selector keeps the rule to the scroll area; without one it would apply to the
    // widgets inside as well.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    layout->addWidget(m_scroll);
    // Fires when another view of the same day opens and hands in what it read, so this page shows
    // the newer day too. With the view as context the connection ends when the view is destroyed.
    connect(m_controller.get(), &ActivityDetailsController::activityChanged, this,
        [this] { rebuild(); });
    rebuild();
    // The page's colours are the look's it was made in: a switch of the look makes it again.
    onLookChange(
        this, [this] { rebuild(); }, true);
    // The header's date follows the theme's date format.
    if (ThemeDateFormatWatch *watch = DateFormatHelper::watch(this))
        connect(watch, &ThemeDateFormatWatch::themeChanged, this, [this] { rebuild(); });
    // The shell's width class: below 850 px the content takes the full width.
    m_follower = new KitFormFollower(
        this, [this](bool narrow) { applyWidthClass(narrow); }, KitFormFollower::Limit::shell850);
    // Sets the limit for the present width at once, rather than leaving the first page without one
    // until the width class changes.
    applyWidthClass(m_follower->isMobile());
}

ActivityDetailsView::~ActivityDetailsView() = default;

// The reference leads into the controller, so after setActivity it shows the newer day; copy the
// value to hold on to one day.
const DailyActivity &ActivityDetailsView::activity() const
{
    return m_controller->activity();
}

// QWIDGETSIZE_MAX is Qt's value for no maximum, so a narrow shell lifts the limit instead of
// setting a smaller one.
void ActivityDetailsView::applyWidthClass(bool narrow)
{
    if (m_content)
        m_content->setMaximumWidth(narrow ? QWIDGETSIZE_MAX : kMaxContentWidthPx);
}

// Builds a complete new page, then swaps it in; the swap deletes the old page with all its widgets
// and scrolls back to the top. Pointers into the page must therefore not be kept across a call
// unless they are set again here, as m_content and m_graph are.
void ActivityDetailsView::rebuild()
{
    const DailyActivity &a = m_controller->activity();
    // Read again on each rebuild, which is how a switch of the look reaches the colours; the view
    // itself serves as the source when it has no parent.
    const AppTheme theme = appThemeOf(parentWidget() ? parentWidget() : this);

    // Made without a parent, as setWidget takes ownership of it at the end.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("activity_details_page"));
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 24);
    m_content = new QWidget(page);
    m_content->setObjectName(QStringLiteral("activity_details_content"));
    // The content takes the width up to its limit; the stretches either side share the rest.
    centre->addStretch(1);
    // With weights 1, 1000 and 1, a row of 1002 px gives the content 1000 and each side 1. Once
    // the content reaches its maximum, the sides split the excess evenly and so centre it.
    centre->addWidget(m_content, 1000);
    centre->addStretch(1);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Header.
    auto *header = new PaintedTextBox(m_content);
    header->setObjectName(QStringLiteral("activity_header"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(column->spacing());
    // Converted to local time before being cut to the day, as the two can differ: 23:00 UTC
    // already belongs to the next day at UTC+2.
    const QString date = DateFormatHelper::formatDate(this, a.date.toLocal().startOfDay());
    const QString source = activitySourceLabel(a.integration);
    header->setAccessibleName(date + QLatin1Char(' ') + source);
    headerColumn->addItem(activityText(header, date, theme.titleLarge, theme.scheme.onSurface,
        QStringLiteral("activity_date"), int(QFont::DemiBold)));
    headerColumn->addItem(activityText(header, source, theme.bodyMedium, activityMutedColor(theme),
        QStringLiteral("activity_source")));
    column->addWidget(header);
    column->addSpacing(16);

    // Headline figures, wrapping to the width.
    auto *metrics = new QWidget(m_content);
    metrics->setObjectName(QStringLiteral("activity_metrics"));
    auto *wrap = new WrapLayout(metrics, 12);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(
        metricItem(tx(l10n::actActivityScore), QString::number(a.score), theme, metrics));
    wrap->addWidget(metricItem(tx(l10n::actSteps), QString::number(a.steps), theme, metrics));
    wrap->addWidget(
        metricItem(tx(l10n::actCalories), QString::number(a.caloriesTotal), theme, metrics));
    wrap->addWidget(metricItem(tx(l10n::actDistance),
        kilometresText(a.equivalentWalkingDistanceMeters) + QStringLiteral(" km"), theme, metrics));
    column->addWidget(metrics);

    sectionDivider(column, m_content);
    column->addWidget(sectionTitle(tx(l10n::actStepsSummary), theme, m_content));
    // Rows with a target show the day's figure first, as in "8500 / 10000". The distance row below
    // writes its unit once, after the target.
    column->addWidget(dataRow(tx(l10n::actDailySteps),
        QString::number(a.steps) + QStringLiteral(" / ") + QString::number(a.stepsTarget), theme,
        m_content));
    column->addWidget(dataRow(tx(l10n::actDistance),
        kilometresText(a.equivalentWalkingDistanceMeters) + QStringLiteral(" / ")
            + kilometresText(a.targetMeters) + QStringLiteral(" km"),
        theme, m_content));

    sectionDivider(column, m_content);
    column->addWidget(sectionTitle(tx(l10n::actCaloriesSummary), theme, m_content));
    column->addWidget(dataRow(tx(l10n::actTotalCalories),
        QString::number(a.caloriesTotal) + QStringLiteral(" / ")
            + QString::number(a.caloriesTarget),
        theme, m_content));
    column->addWidget(
        dataRow(tx(l10n::actActiveCalories), QString::number(a.caloriesActive), theme, m_content));
    column->addWidget(
        dataRow(tx(l10n::actAverageMet), decimalText(a.averageMetMinutes, 1), theme, m_content));

    sectionDivider(column, m_content);
    column->addWidget(sectionTitle(tx(l10n::actTimeDistribution), theme, m_content));
    // The order here is the order of the rows, from high activity down to non-wear, the reverse of
    // the class codes. The labels are kept as pointers and turned into text in the loop, so each
    // rebuild looks them up again.
    const std::pair<const LocalizedText *, int64_t> times[] = {
        {&l10n::actHighActivity, a.highActivityTime},
        {&l10n::actMediumActivity, a.mediumActivityTime},
        {&l10n::actLowActivity, a.lowActivityTime},
        {&l10n::actSedentary, a.sedentaryTime},
        {&l10n::actResting, a.restingTime},
        {&l10n::actNonWear, a.nonWearTime},
    };
    for (const auto &[label, seconds] : times)
        column->addWidget(dataRow(tx(*label), activityMinutesText(seconds), theme, m_content));
    column->addSpacing(8);
    column->addWidget(dataRow(
        tx(l10n::actInactivityAlerts), QString::number(a.inactivityAlerts), theme, m_content));

    // Cleared first because a day without classes makes no new graph, and the old one is deleted
    // together with its page below; the pointer would otherwise be left dangling.
    m_graph = nullptr;
    if (m_controller->hasActivityClasses()) {
        sectionDivider(column, m_content);
        auto *head = new QHBoxLayout;
        head->addWidget(sectionTitle(tx(l10n::actClassesHeading), theme, m_content));
        head->addStretch(1);
        // The button's handler holds a guarded pointer, which turns null when the view is
        // destroyed, so a call after that does nothing.
        QPointer<ActivityDetailsView> self(this);
        auto *full = new VelmoraIconButton(
            glyph::maximize2,
            [self] {
                if (self)
                    self->openFullScreen();
            },
            tx(l10n::actFullScreen), 16, m_content);
        full->setObjectName(QStringLiteral("activity_classes_full_screen"));
        head->addWidget(full);
        column->addLayout(head);
        // The graph computes its series once, when it is made, so a changed day needs a new graph,
        // which the rebuild on activityChanged provides.
        m_graph = new ActivityClassGraph(a, m_content);
        // The scrolling column has no set height for the strip to fill, so it gets a fixed one
        // here; in the dialog it stretches instead.
        m_graph->setFixedHeight(kClassGraphHeightPx);
        column->addWidget(m_graph);
    }
    // Takes up the spare height when the window is taller than the page, so the rows stay together
    // at the top.
    column->addStretch(1);

    // The scroll area deletes the page it showed before.
    m_scroll->setWidget(page);
    // Transparent over the page behind, as the scroll area would otherwise paint its own colour.
    page->setAutoFillBackground(false);
    // The page's flag has to be cleared after setWidget, which turns it on for the widget it is
    // given. The viewport has a flag of its own, cleared separately.
    m_scroll->viewport()->setAutoFillBackground(false);
    // The new m_content starts without a maximum width. During the constructor's first call there
    // is no follower yet, and the constructor applies the limit itself.
    if (m_follower)
        applyWidthClass(m_follower->isMobile());
}

void ActivityDetailsView::openFullScreen()
{
    // A copy, so the dialog shows the day as it was at the click, whatever setActivity puts into
    // the controller afterwards.
    const DailyActivity activity = m_controller->activity();
    QWidget *window = this->window();
    const QSize area = window ? window->size() : size();
    // The body asks for 48 px less than the dialog's limit each way, but at least 200 px: a 1000 x
    // 800 window gives limits of 800 x 640 and a body of 752 x 592, while a width of 300 gives 240
    // - 48 = 192, raised to 200.
    const QSize box(
        std::max(200, int(area.width() * 0.8) - 48), std::max(200, int(area.height() * 0.8) - 48));
    VelmoraDialogOptions options;
    options.maxWidth = int(area.width() * 0.8);
    options.maxHeight = int(area.height() * 0.8);
    // The dialog has no answer to give: its close button passes nullopt, and the result handler at
    // the end ignores what it gets.
    VelmoraDialog::show<bool>(
        this,
        [activity, box](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            const AppTheme theme = appThemeOf(parent);
            auto *body = new FullScreenBox(box, parent);
            body->setObjectName(QStringLiteral("activity_classes_dialog"));
            auto *column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            auto *head = new QHBoxLayout;
            head->addWidget(
                activityLabel(tx(l10n::actClasses), theme.titleMedium, theme.scheme.onSurface, body,
                    QStringLiteral("activity_classes_dialog_title"), int(QFont::DemiBold)));
            head->addStretch(1);
            auto *closeButton = new VelmoraIconButton(
                glyph::x, [close] { close(std::nullopt); }, tx(l10n::commonClose), 16, body);
            closeButton->setObjectName(QStringLiteral("activity_classes_dialog_close"));
            head->addWidget(closeButton);
            column->addLayout(head);
            column->addWidget(activityDivider(body));
            // A second graph with its own series and trackball, so a minute picked on the page is
            // not carried over. The stretch gives it the height left below the heading and
            // divider.
            column->addWidget(new ActivityClassGraph(activity, body), 1);
            return body;
        },
        options, {}, [](std::optional<bool>) {});
}

ActivityDetailsView *createActivityDetailsView(
    ServiceRegistry &registry, const DailyActivity &activity, QWidget *parent)
{
    // The lease comes first because it supplies the controller, and has no parent until the view
    // exists. As the view's child it is deleted with it, after the view's own members are gone;
    // its own shared pointer still lets it count down then. The lease keeps a reference to the
    // registry, which must therefore outlive the view.
    auto *lease = new ActivityDetailsLease(registry, activity);
    auto *view = new ActivityDetailsView(lease->controller(), parent);
    lease->setParent(view);
    return view;
}

} // namespace velmora

#include "moc_activity_details_view.cpp"
