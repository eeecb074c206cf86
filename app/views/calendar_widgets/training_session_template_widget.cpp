/*
 * Loads a workout template for a calendar tile and shows it as a card whose step structure unfolds
 * on a click. The controller copies its inputs, passes runTemplateViewFetch to runInBackground,
 * stores the outcome and emits changed, and the tile body's render then picks a page or builds a
 * card. A card is never updated in place: new data, another language or another theme replaces it,
 * and just its unfolded state is carried over. The step flow derives its row length from its width
 * and rebuilds its cards when that length changes.
 */
#include "views/calendar_widgets/training_session_template_widget.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/logger.h"
#include "features/planning/training_session_template_repository.h"
#include "features/tag_store/data/template_tag_entity.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/tags/tag_chip_squared.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "stores/database/velmora_database.h"
#include "views/calendar_widgets/calendar_wrap_layout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

QString templateFixed(double v, int decimals)
{
    return decimalText(v, decimals);
}

QLabel *templateLabel(const QString &text, QFont font, QColor colour, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QFont templatePointFont(int points, int weight = QFont::Normal)
{
    QFont f(QStringLiteral("Inter"));
    f.setPointSizeF(points);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The result points into the list, so it is valid only while the list lives unchanged. With
// duplicate ids the first one wins, and an unknown id gives null.
const TrainingSessionTemplate *templateById(
    const std::vector<TrainingSessionTemplate> &list, const QString &id)
{
    for (const TrainingSessionTemplate &t : list)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace

ValueMap TrainingSessionTemplateConfiguration::toMap() const
{
    return ValueMap {{"templateId", templateId}};
}

QString TrainingSessionTemplateConfiguration::toString() const
{
    return QStringLiteral("TrainingSessionTemplateConfiguration(templateId: %1)").arg(templateId);
}

TrainingSessionTemplateConfiguration templateConfigurationFromSpec(
    const VelmoraWidgetSpecV2 &widget)
{
    // The cast gives null when the document holds no data or data of another kind. Both cases,
    // like a missing or empty id list, fall through to the document's own id.
    if (const auto *e = dynamic_cast<const EntitySelectionData *>(widget.data().get()))
        if (e->entityIds && !e->entityIds->isEmpty())
            return {e->entityIds->front()};
    return {widget.id()};
}

std::optional<QString> templateIdFromFilters(const VelmoraWidgetSpecV2 &widget)
{
    // Entries must be lower case, because the metric is lowered before the lookup: "TemplateId" is
    // found as "templateid".
    static const QStringList fields {"template.id", "templateid", "trainingtemplateid",
        "trainingsessiontemplateid", "template_id"};
    for (const VelmoraFilter &f : widget.filters()) {
        if (!fields.contains(f.metric().toLower()))
            continue;
        // A filter on a template field settles the answer even when it can't name an id. With a
        // non-equal filter on "template_id" first and an equal one on "templateid" second, the
        // result is none.
        if (f.comparison() == QuerableItemFilterComparison::equal && !f.values().empty())
            return f.values().front().isString() ? f.values().front().toString()
                                                 : f.values().front().toDisplayString();
        return std::nullopt;
    }
    return std::nullopt;
}

// Each id lookup that finds nothing falls through to the next rule, so a stale filter id still
// ends in some template. The returned pointer refers to an element of the passed vector, which the
// caller must keep alive while using it.
const TrainingSessionTemplate *chooseTemplateForWidget(const VelmoraWidgetSpecV2 &widget,
    const TrainingSessionTemplateConfiguration &configuration,
    const std::vector<TrainingSessionTemplate> &templates)
{
    if (templates.empty())
        return nullptr;
    if (const auto id = templateIdFromFilters(widget))
        if (const auto *t = templateById(templates, *id))
            return t;
    if (const auto *t = templateById(templates, configuration.templateId))
        return t;
    // Repeats the lookup above when the configuration fell back to the document's id. It matters
    // when an entity selection named a template that isn't in the list.
    if (const auto *t = templateById(templates, widget.id()))
        return t;
    const QString title = widget.title().toLower();
    for (const TrainingSessionTemplate &t : templates)
        if (t.title.toLower() == title)
            return &t;
    return &templates.front();
}

TemplateViewSources TemplateViewSources::fromRegistry(ServiceRegistry &registry)
{
    TemplateViewSources s;
    s.templates = registry.tryFind<AbstractTrainingSessionTemplateRepository>();
    // Without a database the tags function stays empty, and runTemplateViewFetch tests for that
    // before calling it. The lambda keeps its own copy of the database handle, since it is called
    // after this method has returned.
    if (auto db = registry.tryFind<VelmoraDatabase>())
        s.tags = [db](const QString &id) { return getTemplateTagsWithAbstractTag(*db, id); };
    return s;
}

// Ends with either data or a non-empty message, never both. Exceptions derived from std::exception
// are turned into a message here; the translated text goes to the user and the detail to the log.
TemplateViewFetchOutcome runTemplateViewFetch(const TemplateViewSources &sources,
    const VelmoraWidgetSpecV2 &widget, const TrainingSessionTemplateConfiguration &configuration,
    Logger &log)
{
    TemplateViewFetchOutcome out;
    try {
        // Thrown inside the try block so that a missing store takes the same path as a failed
        // read.
        if (!sources.templates)
            throw std::runtime_error("no template store");
        const std::vector<TrainingSessionTemplate> templates = sources.templates->getTemplates();
        const TrainingSessionTemplate *chosen
            = chooseTemplateForWidget(widget, configuration, templates);
        // An empty list is reported through the message too, so the controller counts it as an
        // error and not as a missing result.
        if (!chosen) {
            out.errorMessage = tx(l10n::tileNoTemplates);
            return out;
        }
        std::vector<TemplateTagData> tags;
        // Tags are optional: a failed read is logged and the card is shown without them.
        if (sources.tags) {
            auto rows = sources.tags(chosen->id);
            if (rows) {
                for (const TemplateTagWithAbstractTag &t : rows.value())
                    tags.push_back({t.displayName(), t.color()});
            } else {
                log.warning(
                    QStringLiteral("Failed to load template tags: ") + rows.error().message);
            }
        }
        // chosen points into the local templates vector, so the conversion has to happen before
        // that vector goes out of scope.
        out.data = toTrainingSessionTemplateData(*chosen, std::move(tags));
    } catch (const std::exception &e) {
        log.error(
            QStringLiteral("Failed to load template widget data: ") + QString::fromUtf8(e.what()));
        out.data.reset();
        out.errorMessage = tx(l10n::tileTemplateLoadFailed);
    }
    return out;
}

TrainingSessionTemplateWithQueryController::TrainingSessionTemplateWithQueryController(
    VelmoraWidgetSpecV2 widget, TemplateViewSources sources, BackgroundWork *work, Logger *log,
    QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_sources(std::move(sources)),
      m_work(work ? work : &BackgroundWork::instance()), m_log(log ? log : &getLogger("dashboards"))
{
    // The widget parameter has been moved into the base class by now and also hides the method of
    // that name, so the document is read back through this->widget().
    m_configuration = templateConfigurationFromSpec(this->widget());
}

void TrainingSessionTemplateWithQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    // The configuration is refreshed before the base class gets the document, so a fetch started
    // from the base call would already read the new template id.
    if (assignIfChanged(m_configuration, templateConfigurationFromSpec(widget)))
        Q_EMIT changed();
    AbstractVelmoraWidgetController::updateWidget(widget);
}

// Clears the error but leaves m_data as it was until the outcome arrives. Readers must therefore
// test isLoading before data, as render does.
void TrainingSessionTemplateWithQueryController::fetchData()
{
    m_isLoading = true;
    m_hasError = false;
    m_errorMessage.clear();
    Q_EMIT changed();
    // The background function works on these copies and doesn't capture this, so it never reads
    // members that may change meanwhile. The logger is copied as a pointer only and must outlive
    // the work.
    const TemplateViewSources sources = m_sources;
    const VelmoraWidgetSpecV2 doc = widget();
    const TrainingSessionTemplateConfiguration configuration = m_configuration;
    Logger *log = m_log;
    runInBackground(
        *m_work, this,
        [sources, doc, configuration, log] {
            return runTemplateViewFetch(sources, doc, configuration, *log);
        },
        [this](TemplateViewFetchOutcome outcome) {
            // All four members are set before the signal, because render reads them together from
            // its slot. An empty message is what marks success.
            m_data = std::move(outcome.data);
            m_hasError = !outcome.errorMessage.isEmpty();
            m_errorMessage = outcome.errorMessage;
            m_isLoading = false;
            Q_EMIT changed();
        });
}

// Passes no work queue and no logger, so the constructor picks the shared BackgroundWork instance
// and the "dashboards" logger.
std::shared_ptr<TrainingSessionTemplateWithQueryController> createTemplateViewController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return std::make_shared<TrainingSessionTemplateWithQueryController>(
        widget, TemplateViewSources::fromRegistry(registry));
}

// At width 400 this is 414 / 150 = 2.76, so 2 steps; at 450 it is 464 / 150 = 3.09, so 3. The
// inner max keeps the upper bound at 1 for an empty list, as clamp needs a bound no lower than its
// minimum.
int templateStepsPerRow(double width, int stepCount)
{
    const int n = int(std::floor((width - 16 + 30) / 150));
    return std::clamp(n, 1, std::max(1, stepCount));
}

// perRow must be at least 1, or start would never advance; templateStepsPerRow guarantees that.
// Five steps at two per row give {0, 1}, {3, 2}, {4}.
std::vector<std::vector<int>> templateStepRows(int stepCount, int perRow)
{
    std::vector<std::vector<int>> rows;
    for (int start = 0; start < stepCount; start += perRow) {
        std::vector<int> row;
        for (int i = start; i < std::min(stepCount, start + perRow); ++i)
            row.push_back(i);
        // The size is read before the row is added, so it equals the index of the row being built.
        if (rows.size() % 2 == 1)
            std::reverse(row.begin(), row.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns ARGB values with full alpha, matching QColor::fromRgba in the step card. Case is
// ignored, and a class that isn't listed, or an empty one, gets the last colour.
uint32_t templateIntensityColor(const QString &intensityClass)
{
    const QString c = intensityClass.toLower();
    if (c == "warmup" || c == "warm_up")
        return 0xFFFF9800;
    if (c == "active")
        return 0xFF4CAF50;
    if (c == "rest" || c == "recovery")
        return 0xFF2196F3;
    if (c == "cooldown" || c == "cool_down")
        return 0xFF9C27B0;
    return 0xFF9E9E9E;
}

QString workoutStepTitle(const WorkoutStepData &step)
{
    // The name is inserted last, so a "%1" inside it isn't taken for a placeholder. Only the
    // presence of a count is tested, so a count of 1 still shows as "1x".
    return step.repeatCount ? QStringLiteral("%1x %2").arg(*step.repeatCount).arg(step.name)
                            : step.name;
}

QString workoutStepDetail(const WorkoutStepData &step)
{
    QString s = templateFixed(step.lengthValue, 0) + QLatin1Char(' ') + step.lengthUnit;
    if (step.intensityTarget)
        s += QStringLiteral(" @ ") + *step.intensityTarget;
    return s;
}

// The order and conditions here must match the icon list in the card's constructor, which pairs
// icons and texts by index. Only presence is tested, so a planned 0 still gets a text. Distance is
// divided by 1000: 12000 gives "12.0 km".
QStringList templateMetricTexts(const TrainingSessionTemplateData &d)
{
    QStringList out;
    if (d.totalTimePlanned)
        out << templateFixed(*d.totalTimePlanned, 1) + QLatin1Char('h');
    if (d.tssPlanned)
        out << QStringLiteral("TSS ") + templateFixed(*d.tssPlanned, 0);
    if (d.distancePlanned)
        out << templateFixed(*d.distancePlanned / 1000.0, 1) + QStringLiteral(" km");
    if (d.ifPlanned)
        out << QStringLiteral("IF ") + templateFixed(*d.ifPlanned, 2);
    if (d.caloriesPlanned)
        out << templateFixed(*d.caloriesPlanned, 0) + QStringLiteral(" kcal");
    if (d.elevationGainPlanned)
        out << templateFixed(*d.elevationGainPlanned, 0) + QLatin1Char('m');
    return out;
}

/// An icon of the icon font and a text after it, painted: a rich-text label (and, for a chip,
/// a style sheet of its own) costs each card its build. Laid out as that label was: the icon in
/// the icon font at the text's size unless given one, one line, centred in height.
class TemplateGlyphText : public QWidget
{
public:
    // A ground colour turns the text into a chip with padding and a filled, rounded shape. A
    // glyphPixels of 0 leaves the icon at the text's size.
    TemplateGlyphText(char32_t glyph, QString text, QColor colour, int glyphPixels,
        std::optional<QColor> ground, QWidget *parent)
        : QWidget(parent), m_glyph(glyph), m_text(std::move(text)), m_colour(colour),
          m_glyphPixels(glyphPixels), m_ground(ground)
    {
        if (m_ground)
            m_padding = QMargins(6, 2, 6, 2);
    }

    void setGlyph(char32_t glyph)
    {
        m_glyph = glyph;
        // Drops the cached layout, because the new glyph may have another width; the layout is
        // made again at the next size query or paint.
        m_laid = false;
        updateGeometry();
        update();
    }

    // A 40 by 14 text in a chip whose "x" is 6 wide asks for 40 + 12 + 6 = 58 by 14 + 4 = 18.
    // Without a ground the text size is returned as it is.
    QSize sizeHint() const override
    {
        layOut();
        return m_textSize.grownBy(m_padding) + QSize(indent(), 0);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The cached layout holds the font it was made with. The metric chips get their font after
        // construction and rely on this to be measured again.
        if (event->type() == QEvent::FontChange) {
            m_laid = false;
            updateGeometry();
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        layOut();
        QPainter p(this);
        if (m_ground) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(path, *m_ground);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        // Half the indent goes before the text; the rest stays free on the right, because sizeHint
        // counted all of it.
        const QRect inside = rect().marginsRemoved(m_padding).adjusted(indent() / 2, 0, 0, 0);
        // Rounded down to a whole pixel: 20 high inside, starting at 2, with a 15 high text gives
        // 4.5, so 4. The max keeps the text from starting above the inner area when the widget is
        // too low.
        const qreal top
            = std::floor(inside.y() + std::max<qreal>(0, (inside.height() - m_textHeight) / 2));
        p.setPen(m_colour);
        m_layout.draw(&p, QPointF(inside.x(), top));
    }

private:
    // A framed label's room for its text: an "x" wide, half of it before the text.
    int indent() const { return m_ground ? fontMetrics().horizontalAdvance(QLatin1Char('x')) : 0; }

    // Measures and caches, so that size queries and painting share one layout. It is const because
    // sizeHint is, hence the mutable members; whatever changes the glyph or the font has to reset
    // m_laid.
    void layOut() const
    {
        if (m_laid)
            return;
        m_laid = true;
        const QString glyph = lucideGlyph(m_glyph);
        // The non-breaking space separates icon and text; a lone glyph gets none, which would only
        // widen it.
        m_layout.setText(m_text.isEmpty() ? glyph : glyph + QChar::Nbsp + m_text);
        m_layout.setFont(font());
        QTextCharFormat icon;
        // Only the family is taken from this font, so the 16 has no effect on the icon's size.
        icon.setFontFamilies({lucideFont(16).family()});
        if (m_glyphPixels > 0)
            icon.setProperty(QTextFormat::FontPixelSize, m_glyphPixels);
        // The range is counted in UTF-16 units, so it uses the string's size; a code point above
        // U+FFFF takes two.
        m_layout.setFormats({{0, int(glyph.size()), icon}});
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        QTextLine line = m_layout.createLine();
        line.setLeadingIncluded(true);
        line.setPosition({0, 0});
        m_layout.endLayout();
        m_textHeight = line.height();
        // Rounded up so that the last fraction of a pixel isn't cut off: 40.2 becomes 41.
        m_textSize = QSize(int(std::ceil(line.naturalTextWidth())), int(std::ceil(m_textHeight)));
    }

    char32_t m_glyph;
    QString m_text;
    QColor m_colour;
    int m_glyphPixels;
    std::optional<QColor> m_ground;
    QMargins m_padding;
    mutable QTextLayout m_layout;
    mutable bool m_laid = false;
    mutable QSize m_textSize;
    mutable qreal m_textHeight = 0;
};

namespace {

// One step of the flow, with its intensity class shown as the colour of the left border. The style
// sheet selects by object name, which keeps the background and border off the labels inside.
class TemplateStepCard : public QFrame
{
public:
    TemplateStepCard(const WorkoutStepData &step, QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("templateStepCard"));
        const AppTheme theme = velmoraWidgetTheme(parent);
        const QColor text = velmoraWidgetTextColor(theme);
        const QColor colour = QColor::fromRgba(templateIntensityColor(step.intensityClass));
        setStyleSheet(
            QStringLiteral("#templateStepCard { background: %1; border-left: 4px solid %2;"
                           " border-radius: 4px; }")
                .arg(theme.scheme.surfaceContainerHigh.name(), colour.name()));
        // The card has to fit the 150 that templateStepsPerRow reckons for each step, together
        // with the arrow and spacing. Changing this width means changing that formula as well.
        setFixedWidth(120);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(10, 6, 6, 6);
        l->setSpacing(2);
        auto *title = templateLabel(
            workoutStepTitle(step), templatePointFont(12, QFont::DemiBold), text, this);
        title->setObjectName(QStringLiteral("stepTitle"));
        l->addWidget(title);
        QColor soft = text;
        soft.setAlphaF(0.7);
        auto *detail = templateLabel(workoutStepDetail(step), templatePointFont(11), soft, this);
        detail->setWordWrap(true);
        l->addWidget(detail);
    }
};

QLabel *templateArrow(const QString &text, QWidget *parent)
{
    QColor c = velmoraWidgetTextColor(velmoraWidgetTheme(parent));
    c.setAlphaF(0.4);
    auto *l = templateLabel(text, templatePointFont(14), c, parent);
    l->setObjectName(QStringLiteral("stepArrow"));
    return l;
}

} // namespace

TemplateStepFlow::TemplateStepFlow(std::vector<WorkoutStepData> steps, QWidget *parent)
    : QWidget(parent), m_steps(std::move(steps))
{
    setObjectName(QStringLiteral("templateStepFlow"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Builds for an assumed width, as the real one isn't known yet; resizeEvent corrects it later.
    // This also makes m_perRow at least 1 before shownOrder can pass it to templateStepRows.
    rebuild(400);
}

// Uses the same row split as rebuild, so it follows the cards from left to right. Steps A to E at
// two per row come out as A, B, D, C, E.
QStringList TemplateStepFlow::shownOrder() const
{
    QStringList out;
    for (const auto &row : templateStepRows(int(m_steps.size()), m_perRow))
        for (int i : row)
            out << workoutStepTitle(m_steps[size_t(i)]);
    return out;
}

// Reckons 64 for each row and 26 between rows without measuring the cards, so a change to their
// fonts or margins needs new figures here. Five steps at width 400 make 3 rows: 3 * 64 + 2 * 26 =
// 244. No steps give 0.
int TemplateStepFlow::heightForWidth(int width) const
{
    const int per = templateStepsPerRow(width, int(m_steps.size()));
    const int rows = int((m_steps.size() + per - 1) / std::max(1, per));
    return rows * 64 + std::max(0, rows - 1) * 26;
}

QSize TemplateStepFlow::sizeHint() const
{
    // Before the first layout the width may be tiny, which would mean one step per row and a very
    // tall hint; 300 is the least width assumed.
    return {300, heightForWidth(std::max(width(), 300))};
}

void TemplateStepFlow::resizeEvent(QResizeEvent *)
{
    // Rebuilds only when the row length changes. The call is queued so that children aren't
    // replaced in the middle of a resize, and it reads the width when it runs, so it uses the
    // latest one.
    if (templateStepsPerRow(width(), int(m_steps.size())) != m_perRow)
        QMetaObject::invokeMethod(
            this, [this] { rebuild(width()); }, Qt::QueuedConnection);
}

// Replaces the whole body instead of moving cards. The old body goes through deleteLater, so it is
// destroyed once control is back in the event loop.
void TemplateStepFlow::rebuild(int width)
{
    m_perRow = templateStepsPerRow(width, int(m_steps.size()));
    if (m_body)
        m_body->deleteLater();
    m_body = new QWidget(this);
    layout()->addWidget(m_body);
    auto *col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (m_steps.size() == 1) {
        col->addWidget(new TemplateStepCard(m_steps.front(), m_body), 0, Qt::AlignLeft);
        updateGeometry();
        return;
    }
    const auto rows = templateStepRows(int(m_steps.size()), m_perRow);
    for (size_t r = 0; r < rows.size(); ++r) {
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        // Odd rows run backwards, so the stretch goes in front and pushes them to the right edge,
        // where the row above turned.
        const bool reversed = r % 2 == 1;
        if (reversed)
            line->addStretch();
        for (size_t k = 0; k < rows[r].size(); ++k) {
            // An arrow stands before each card but the first and points along the order of the
            // steps. For steps 2 and 3 in a reversed row, this draws 3, a left arrow, then 2.
            if (k > 0)
                line->addWidget(
                    templateArrow(reversed ? QStringLiteral("◄─") : QStringLiteral("─►"), m_body));
            line->addWidget(new TemplateStepCard(m_steps[size_t(rows[r][k])], m_body));
        }
        if (!reversed)
            line->addStretch();
        col->addLayout(line);
        if (r + 1 < rows.size())
            col->addWidget(templateArrow(QStringLiteral("▼"), m_body), 0, Qt::AlignRight);
    }
    updateGeometry();
}

// Builds the header in full but leaves the structure as an empty, hidden panel. Data and colours
// are read here once, so a change of either needs a new card.
TrainingSessionTemplateWidget::TrainingSessionTemplateWidget(
    QString widgetId, TrainingSessionTemplateData data, bool expanded, QWidget *parent)
    : QFrame(parent), m_widgetId(std::move(widgetId)), m_data(std::move(data))
{
    setObjectName(QStringLiteral("trainingSessionTemplateWidget"));
    const AppTheme theme = velmoraWidgetTheme(parent);
    const QColor text = velmoraWidgetTextColor(theme);
    const QColor muted = velmoraWidgetMutedColor(theme);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);

    m_header = new QWidget(content);
    m_header->setObjectName(QStringLiteral("templateHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // The header is a plain QWidget without a click signal, so its mouse events are caught in
    // eventFilter.
    m_header->installEventFilter(this);
    auto *hl = new QVBoxLayout(m_header);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(6);
    auto *titleRow = new QHBoxLayout;
    auto *title = templateLabel(
        m_data.title, velmoraWidgetFont(theme.titleMedium, QFont::Bold), text, m_header);
    title->setObjectName(QStringLiteral("templateTitle"));
    titleRow->addWidget(title, 1);
    m_chevron = new TemplateGlyphText(glyph::chevronDown, {}, muted, 16, std::nullopt, m_header);
    m_chevron->setObjectName(QStringLiteral("templateChevron"));
    titleRow->addWidget(m_chevron);
    hl->addLayout(titleRow);
    if (m_data.description && !m_data.description->isEmpty()) {
        auto *d = templateLabel(
            *m_data.description, velmoraWidgetFont(theme.bodySmall), muted, m_header);
        d->setWordWrap(true);
        // A wrapped label's own minimum is its text at one word a line; the height it takes
        // comes from its width instead.
        d->setMinimumSize(1, QFontMetrics(d->font()).height());
        hl->addWidget(d);
    }
    const QStringList metrics = templateMetricTexts(m_data);
    if (!metrics.isEmpty()) {
        auto *chips = new CalendarWrapHolder(m_header);
        auto *wrap = new CalendarWrapLayout(chips, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        const char32_t icons[] = {
            glyph::history, glyph::zap, glyph::route, glyph::target, glyph::flag, glyph::mountain};
        // The icon of each chip by the value it shows, in the fixed order of the values.
        std::vector<char32_t> present;
        // Must test the same values in the same order as templateMetricTexts, because the loop
        // below takes present[i] for metrics[i]. With only TSS and calories planned, both lists
        // have two entries: zap and flag beside the TSS and kcal texts. A condition missing here
        // would shift the icons and read past the end.
        if (m_data.totalTimePlanned)
            present.push_back(icons[0]);
        if (m_data.tssPlanned)
            present.push_back(icons[1]);
        if (m_data.distancePlanned)
            present.push_back(icons[2]);
        if (m_data.ifPlanned)
            present.push_back(icons[3]);
        if (m_data.caloriesPlanned)
            present.push_back(icons[4]);
        if (m_data.elevationGainPlanned)
            present.push_back(icons[5]);
        QColor ground = text;
        ground.setAlphaF(0.07);
        // As a sheet's colours: the ground in whole alpha steps, the text opaque.
        ground = QColor::fromRgba(
            qRgba(ground.red(), ground.green(), ground.blue(), qRound(ground.alphaF() * 255)));
        QColor ink = text;
        ink.setAlpha(255);
        for (int i = 0; i < metrics.size(); ++i) {
            auto *chip
                = new TemplateGlyphText(present[size_t(i)], metrics[i], ink, 0, ground, chips);
            chip->setObjectName(QStringLiteral("templateMetricChip"));
            // The text is painted and not held by a label, so assistive tools get it from here,
            // without the icon's character.
            chip->setAccessibleName(metrics[i]);
            chip->setFont(templatePointFont(11));
            wrap->addWidget(chip);
        }
        hl->addWidget(chips);
    }
    if (!m_data.tags.empty()) {
        auto *tags = new CalendarWrapHolder(m_header);
        auto *wrap = new CalendarWrapLayout(tags, 6);
        wrap->setContentsMargins(0, 0, 0, 0);
        for (const TemplateTagData &t : m_data.tags)
            wrap->addWidget(new TagChipSquared(t.colorHex, t.name, 0.8, {}, tags));
        hl->addWidget(tags);
    }
    l->addWidget(m_header, 0, Qt::AlignTop);

    // The structure's parts are built when it first unfolds.
    m_body = new QWidget(content);
    m_body->setObjectName(QStringLiteral("templateStructure"));
    auto *bl = new QVBoxLayout(m_body);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(8);
    // Folded means both hidden and capped at height 0; the animation below moves the cap and shows
    // the panel once it is above 0.
    m_body->setMaximumHeight(0);
    m_body->hide();
    l->addWidget(m_body);
    l->addStretch();

    auto *card = new VelmoraCard(content, this);
    card->setPadding(12);
    outer->addWidget(card);

    m_unfold = new QVariantAnimation(this);
    m_unfold->setDuration(300);
    m_unfold->setEasingCurve(QEasingCurve::InOutCubic);
    m_unfold->setStartValue(0.0);
    m_unfold->setEndValue(1.0);
    connect(m_unfold, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // Measured anew at each step, so the target follows a change of width. The layout returns
        // -1 when nothing in it depends on width, and the size hint then takes over. With a full
        // height of 200, a value of 0.25 gives 50.
        const int full = m_body->layout()->totalHeightForWidth(std::max(1, m_body->width()));
        const int h = int(std::round(v.toDouble() * std::max(full, m_body->sizeHint().height())));
        m_body->setMaximumHeight(h);
        m_body->setVisible(h > 0);
    });
    connect(m_unfold, &QVariantAnimation::finished, this, [this] {
        // Lifts the cap once unfolded, so the panel can grow when a narrower tile needs more rows.
        // After folding, the cap stays at 0.
        if (m_expanded)
            m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    // Built again (a new theme) while unfolded: open at once.
    if (expanded) {
        m_expanded = true;
        buildStructure();
        setChevron(glyph::chevronUp);
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        m_body->show();
    }
}

// Runs its body once, on the first unfolding or from the constructor for a card that starts open.
// A template without steps gets just the line, and m_flow stays null.
void TrainingSessionTemplateWidget::buildStructure()
{
    if (m_structureBuilt)
        return;
    m_structureBuilt = true;
    auto *bl = static_cast<QVBoxLayout *>(m_body->layout());
    auto *line = new QFrame(m_body);
    line->setFrameShape(QFrame::HLine);
    bl->addWidget(line);
    if (!m_data.structure.empty()) {
        const AppTheme theme = velmoraWidgetTheme(m_body);
        bl->addWidget(templateLabel(tx(l10n::tileTemplateStructure),
            velmoraWidgetFont(theme.titleSmall, QFont::Bold), velmoraWidgetTextColor(theme),
            m_body));
        m_flow = new TemplateStepFlow(m_data.structure, m_body);
        bl->addWidget(m_flow);
    }
}

void TrainingSessionTemplateWidget::toggleExpanded()
{
    // Has to come before the animation starts, since its handler measures the panel's layout to
    // find the height to reach.
    buildStructure();
    m_expanded = !m_expanded;
    setChevron(m_expanded ? glyph::chevronUp : glyph::chevronDown);
    m_body->setVisible(true);
    // Starting after a stop rewinds, so a click during the animation plays the new direction from
    // its own beginning: full height for folding, 0 for unfolding.
    m_unfold->stop();
    m_unfold->setDirection(m_expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_unfold->start();
}

void TrainingSessionTemplateWidget::setChevron(char32_t g)
{
    m_chevron->setGlyph(g);
}

bool TrainingSessionTemplateWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        // The position is relative to the header. A press that is dragged off the header before
        // release doesn't toggle.
        if (e->button() == Qt::LeftButton && m_header->rect().contains(e->position().toPoint()))
            toggleExpanded();
    }
    // The event is passed on after a toggle too, so the header still handles it as usual.
    return QFrame::eventFilter(watched, event);
}

TrainingSessionTemplateWithQuery::TrainingSessionTemplateWithQuery(
    std::shared_ptr<TrainingSessionTemplateWithQueryController> controller, QWidget *parent)
    : QWidget(parent), m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("trainingSessionTemplateWithQuery"));
    const TileBodyPages pages = makeTileBodyPages(this, QStringLiteral("templateViewProgress"));
    m_stack = pages.stack;
    m_blank = pages.blank;
    m_loading = pages.loading;
    m_errorHolder = pages.errorHolder;
    // A null controller is allowed; render then shows the blank page.
    if (m_controller)
        connect(m_controller.get(), &TrainingSessionTemplateWithQueryController::changed, this,
            &TrainingSessionTemplateWithQuery::render);
    // The card writes its figures when built: a change of language builds it again.
    onUiLanguageChange(this, [this] { render(); });
    // Shows the controller's current state at once, as changed may have been emitted before the
    // connection. The page pointers above must be set by then.
    render();
}

void TrainingSessionTemplateWithQuery::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The card takes its colours when built: a new theme builds it again.
    if (event->type() == QEvent::PaletteChange && m_state == QStringLiteral("card"))
        QMetaObject::invokeMethod(
            this, &TrainingSessionTemplateWithQuery::render, Qt::QueuedConnection);
}

void TrainingSessionTemplateWithQuery::render()
{
    auto *c = m_controller.get();
    if (!c) {
        m_state = QStringLiteral("empty");
        m_stack->setCurrentWidget(m_blank);
        return;
    }
    // Tested before error and data, because the controller keeps its previous data during a fetch.
    // The old card also stays in the stack, so its unfolded state survives a reload.
    if (c->isLoading()) {
        m_state = QStringLiteral("loading");
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    if (c->hasError() || !c->data()) {
        m_state = c->hasError() ? QStringLiteral("error") : QStringLiteral("none");
        const QString text = c->hasError() ? c->errorMessage() : tx(l10n::tileNoTemplateData);
        showTileBodyError(m_stack, m_errorHolder, m_error, text);
        // Set in this branch alone and kept when another state follows, so it has meaning only
        // while the state is "error" or "none".
        m_errorText = text;
        return;
    }
    m_state = QStringLiteral("card");
    // Read before the old card is replaced. m_card is a QPointer, so it is null for the first card
    // or one already destroyed, and the new card then starts folded.
    const bool expanded = m_card && m_card->isExpanded();
    auto *card = new TrainingSessionTemplateWidget(c->widget().id(), *c->data(), expanded, this);
    m_stack->addWidget(card);
    // The new card becomes current before the old one is released, so the stack doesn't fall back
    // to another page in between.
    m_stack->setCurrentWidget(card);
    if (m_card)
        m_card->deleteLater();
    m_card = card;
}

} // namespace velmora

#include "moc_training_session_template_widget.cpp"
