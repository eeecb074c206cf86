#include "views/routes/route_detail_page.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/route_pages_texts.h"
#include "core/foundation/l10n/texts/toast_texts.h"
#include "core/foundation/logger.h"
#include "features/routes/export/garmin_course_export.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_icon_svg.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/utils/retire_widget.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "views/routes/matched_sessions_table.h"
#include "views/routes/route_elevation_graph.h"
#include "views/routes/route_map_widget.h"
#include "views/routes/route_texts.h"
#include "views/routes/route_view_services.h"
#include "views/routes/section_detail_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

using namespace route_texts;

namespace {

/// A figure's name as shown; the English name stays the cell's object name.
QString figureName(const QString &name)
{
    if (name == u"Sport")
        return tx(l10n::rtSport);
    if (name == u"Distance")
        return tx(l10n::rtDistance);
    if (name == u"Elev. gain")
        return tx(l10n::rtElevGain);
    return tx(l10n::rtSessions);
}

QLabel *label(const QString &text, QWidget *parent, int px, bool bold = false, bool muted = false)
{
    auto *l = new QLabel(text, parent);
    // The application's style sheet sets the labels' type, so the size goes in one too.
    l->setStyleSheet(
        QStringLiteral("font-size: %1px;%2%3")
            .arg(px)
            .arg(bold ? QStringLiteral(" font-weight: bold;") : QString())
            .arg(muted ? QStringLiteral(" color: palette(placeholder-text);") : QString()));
    return l;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = label(text, parent, 13, false, true);
    QFont f = l->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    l->setFont(f);
    return l;
}

class Dot : public QWidget
{
public:
    Dot(QColor color, int size, QWidget *parent) : QWidget(parent), m_color(color)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

// A row that reports a click anywhere but on its buttons.
class ClickableRow : public QWidget
{
public:
    ClickableRow(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

struct RouteDetailPage::SectionsRead
{
    std::vector<RouteSection> sections;
    std::map<QString, std::vector<SectionEffort>> efforts;
};

struct RouteDetailPage::Loaded : SectionsRead
{
    std::vector<RoutePoint> points;
    std::vector<RouteSessionMatch> matches;
    std::map<QString, DateTime> sessionStarts;
};

VoidResult RouteDetailPage::readSections(
    DatabaseExecutor &database, const QString &routeId, SectionsRead &out)
{
    auto sections = getSectionsForRoute(database, routeId);
    if (sections.isFailure())
        return sections.error();
    out.sections = std::move(sections.value());
    for (const RouteSection &s : out.sections) {
        auto efforts = getEffortsForSection(database, s.id);
        if (efforts.isFailure())
            return efforts.error();
        out.efforts[s.id] = std::move(efforts.value());
    }
    return {};
}

RouteDetailPage::RouteDetailPage(
    SavedRoute route, std::shared_ptr<const RouteViewServices> services, QWidget *parent)
    : QWidget(parent), m_route(std::move(route)), m_services(std::move(services))
{
    setObjectName(QStringLiteral("routeDetailPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("routeDetailContent"));
    scroll->setWidget(content);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(16);
    m_map = new RouteMapWidget(m_services->map, content);
    m_map->setFixedHeight(320);
    m_map->hide();
    m_map->setOnPointTap([this](int index) { onMapTap(index); });
    m_sectionReads = new QObject(this);
    rebuild();
    // The summaries and counts are put together from texts: a change of language builds again.
    onUiLanguageChange(this, [this] { rebuild(); });
    load();
    m_garminConnected = m_services->isGarminConnected && m_services->isGarminConnected();
}

void RouteDetailPage::load()
{
    auto database = m_services->database;
    auto samples = m_services->samples;
    const QString id = m_route.id;
    QPointer<RouteDetailPage> self(this);
    runInBackground(
        this,
        [database, samples, id]() -> Result<Loaded> {
            if (!database)
                return Failure(tx(l10n::rttDatabaseNotOpen), FailureKind::state);
            Loaded out;
            if (samples) {
                auto points = getRoutePoints(*samples, id);
                if (points.isFailure())
                    return points.error();
                out.points = std::move(points.value());
            }
            auto matches = getMatchesForRoute(*database, id);
            if (matches.isFailure())
                return matches.error();
            out.matches = std::move(matches.value());
            auto starts = getMatchedSessionStarts(*database, id);
            if (starts.isFailure())
                return starts.error();
            out.sessionStarts = std::move(starts.value());
            if (auto read = readSections(*database, id, out); read.isFailure())
                return read.error();
            return out;
        },
        [self](Result<Loaded> result) {
            if (!self)
                return;
            self->m_loading = false;
            if (result.isFailure()) {
                self->m_error = result.error().message;
            } else {
                Loaded &l = result.value();
                self->m_routePoints = std::move(l.points);
                self->m_matches = std::move(l.matches);
                self->m_sessionStarts = std::move(l.sessionStarts);
                self->m_sections = std::move(l.sections);
                self->m_efforts = std::move(l.efforts);
                std::vector<LatLng> pts;
                for (const RoutePoint &p : *self->m_routePoints)
                    pts.push_back({p.latitude, p.longitude});
                self->m_map->setPoints(std::move(pts));
            }
            self->rebuild();
            Q_EMIT self->loaded();
        });
}

void RouteDetailPage::reloadSections()
{
    auto database = m_services->database;
    const QString id = m_route.id;
    QPointer<RouteDetailPage> self(this);
    // With their efforts: a new section's runs are timed before its save answers.
    runInBackground(
        m_sectionReads,
        [database, id]() -> Result<SectionsRead> {
            if (!database)
                return Failure(tx(l10n::rttDatabaseNotOpen), FailureKind::state);
            SectionsRead out;
            if (auto read = readSections(*database, id, out); read.isFailure())
                return read.error();
            return out;
        },
        [self](Result<SectionsRead> read) {
            if (!self || read.isFailure())
                return;
            self->m_sections = std::move(read.value().sections);
            self->m_efforts = std::move(read.value().efforts);
            self->rebuild();
            Q_EMIT self->sectionsChanged();
        });
}

QString RouteDetailPage::sectionSummary(const RouteSection &section) const
{
    QStringList parts {distanceText(section.distance, 2)};
    if (section.elevationGain && *section.elevationGain != 0)
        parts << QStringLiteral("↑%1 m").arg(std::llround(*section.elevationGain));
    auto found = m_efforts.find(section.id);
    if (found != m_efforts.end() && !found->second.empty()) {
        std::vector<int64_t> durations;
        for (const SectionEffort &e : found->second)
            if (e.durationSeconds)
                durations.push_back(*e.durationSeconds);
        QString best = QStringLiteral("—"), average = QStringLiteral("—");
        if (!durations.empty()) {
            best = durationText(*std::min_element(durations.begin(), durations.end()));
            double sum = 0;
            for (int64_t d : durations)
                sum += double(d);
            average = durationText(std::llround(sum / double(durations.size())));
        }
        parts << tx(l10n::rtBest).arg(best) << tx(l10n::rtAverage).arg(average)
              << tx(l10n::rtSectionRuns, int64_t(found->second.size()));
    }
    return parts.join(QStringLiteral(" · "));
}

void RouteDetailPage::refreshMap()
{
    std::vector<SectionOverlay> overlays;
    for (size_t i = 0; i < m_sections.size(); ++i)
        overlays.push_back(
            {sectionColor(int(i)), m_sections[i].startIndex, m_sections[i].endIndex});
    m_map->setOverlays(std::move(overlays));
    m_map->setSelection(m_pendingStart, m_pendingEnd);
    m_map->setInteractive(m_step != CreationStep::idle);
}

void RouteDetailPage::rebuild()
{
    if (m_body) {
        m_column->removeWidget(m_map);
        m_map->setParent(m_column->parentWidget());
        // The add, export and cancel buttons rebuild the page from inside their own click.
        retireWidget(m_body);
        m_body = nullptr;
    }
    QWidget *content = m_column->parentWidget();
    m_body = new QWidget(content);
    m_body->setObjectName(QStringLiteral("routeDetailBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_column->addWidget(m_body);

    if (m_loading) {
        auto *icon = new VelmoraIconSvgAnimated(VelmoraSvgVariant::bike, m_body);
        icon->setObjectName(QStringLiteral("routeDetailLoading"));
        column->addWidget(icon, 0, Qt::AlignCenter);
        m_map->hide();
        return;
    }
    if (!m_error.isEmpty()) {
        auto *error = label(tx(l10n::rtError).arg(m_error), m_body, 14);
        error->setObjectName(QStringLiteral("routeDetailError"));
        column->addWidget(error, 0, Qt::AlignCenter);
        m_map->hide();
        return;
    }

    // Figures.
    auto *figures = new QWidget(m_body);
    figures->setObjectName(QStringLiteral("routeFigures"));
    figures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *wrap = new WrapLayout(figures, 24);
    const QString gain = m_route.elevationGain && *m_route.elevationGain != 0
        ? QStringLiteral("%1 m").arg(std::llround(*m_route.elevationGain))
        : QStringLiteral("—");
    for (const auto &[name, value] : std::vector<std::pair<QString, QString>> {
             {QStringLiteral("Sport"), sportLabel(m_route.sportType)},
             {QStringLiteral("Distance"), distanceText(m_route.totalDistance, 2)},
             {QStringLiteral("Elev. gain"), gain},
             {QStringLiteral("Sessions"), QString::number(m_matches.size())}}) {
        auto *cell = new CompactLabeledData(figureName(name), value, std::nullopt, figures);
        cell->setObjectName(QStringLiteral("routeFigure_") + name);
        wrap->addWidget(cell);
    }
    column->addWidget(figures);

    const bool hasPoints = m_routePoints && !m_routePoints->empty();
    if (hasPoints) {
        column->addWidget(m_map);
        m_map->show();
        refreshMap();
    } else {
        m_map->hide();
    }

    if (m_step == CreationStep::pickingStart || m_step == CreationStep::pickingEnd) {
        auto *banner = new QWidget(m_body);
        banner->setObjectName(QStringLiteral("sectionCreationBanner"));
        banner->setAutoFillBackground(true);
        QPalette p = banner->palette();
        QColor tint = QColor::fromRgba(0xFFF97316);
        tint.setAlphaF(0.12);
        p.setColor(QPalette::Window, tint);
        banner->setPalette(p);
        auto *row = new QHBoxLayout(banner);
        row->setContentsMargins(12, 8, 12, 8);
        auto *dot = new Dot(QColor::fromRgba(0xFFF97316), 10, banner);
        row->addWidget(dot);
        auto *text = label(
            m_step == CreationStep::pickingStart ? tx(l10n::rtTapStart) : tx(l10n::rtTapEnd),
            banner, 13);
        text->setObjectName(QStringLiteral("sectionCreationText"));
        row->addWidget(text, 1);
        auto *cancel = new VelmoraTextButton(
            tx(l10n::commonCancel), [this] { cancelCreation(); }, banner);
        cancel->setObjectName(QStringLiteral("sectionCreationCancel"));
        row->addWidget(cancel);
        column->addWidget(banner);
    }

    if (hasPoints && !RouteElevationGraph::dataOf(*m_routePoints).empty()) {
        column->addWidget(heading(tx(l10n::rtElevationCaps), m_body));
        std::vector<ElevationSectionBand> bands;
        auto kmAt = [this](int index) {
            if (index < 0 || index >= int(m_routePoints->size()))
                return 0.0;
            const auto &d = (*m_routePoints)[size_t(index)].distanceFromStart;
            return d ? *d / 1000.0 : 0.0;
        };
        for (size_t i = 0; i < m_sections.size(); ++i)
            bands.push_back({kmAt(m_sections[i].startIndex), kmAt(m_sections[i].endIndex),
                sectionColor(int(i))});
        column->addWidget(new RouteElevationGraph(*m_routePoints, std::move(bands), m_body));
    }

    // Sections.
    auto *header = new QWidget(m_body);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 8, 0, 0);
    headerRow->addWidget(heading(tx(l10n::rtSectionsCaps), header));
    headerRow->addStretch();
    if (m_step == CreationStep::idle && hasPoints) {
        auto *add = new VelmoraIconButton(
            glyph::plus, [this] { startCreation(); }, tx(l10n::rtAddSection), 16, header);
        add->setObjectName(QStringLiteral("addSectionButton"));
        headerRow->addWidget(add);
        if (m_garminConnected) {
            if (m_exporting) {
                auto *spin = new QProgressBar(header);
                spin->setObjectName(QStringLiteral("exportProgress"));
                spin->setRange(0, 0);
                spin->setTextVisible(false);
                spin->setFixedSize(16, 16);
                headerRow->addWidget(spin);
            } else {
                const bool exported = m_route.garminCourseId && !m_route.garminCourseId->isEmpty();
                auto *button = new VelmoraIconButton(
                    glyph::externalLink, [this] { exportToGarmin(); },
                    exported ? tx(l10n::rtUpdateOnGarmin) : tx(l10n::rtExportToGarmin), 16, header);
                button->setObjectName(QStringLiteral("exportToGarminButton"));
                headerRow->addWidget(button);
            }
        }
    }
    column->addWidget(header);
    if (m_sections.empty()) {
        auto *none = label(tx(l10n::rtNoSections), m_body, 13, false, true);
        none->setObjectName(QStringLiteral("noSectionsText"));
        column->addWidget(none);
    }
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const RouteSection section = m_sections[i];
        const int position = int(i);
        auto *tile = new ClickableRow(
            [this, section, position] { openSectionDetail(section, position); }, m_body);
        tile->setObjectName(QStringLiteral("sectionTile_") + QString::number(i));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        row->addWidget(new Dot(sectionColor(position), 12, tile), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(label(section.name, tile, 14, true));
        auto *summary = label(sectionSummary(section), tile, 12, false, true);
        summary->setObjectName(QStringLiteral("sectionSummary"));
        texts->addWidget(summary);
        row->addLayout(texts, 1);
        auto *remove = new VelmoraIconButton(
            glyph::trash2, [this, section] { deleteSection(section); }, tx(l10n::rtDeleteSection),
            14, tile);
        remove->setObjectName(QStringLiteral("deleteSectionButton"));
        row->addWidget(remove);
        column->addWidget(tile);
    }

    if (!m_matches.empty()) {
        column->addWidget(heading(tx(l10n::rtMatchedSessionsCaps).arg(m_matches.size()), m_body));
        std::vector<QColor> colors;
        for (size_t i = 0; i < m_sections.size(); ++i)
            colors.push_back(sectionColor(int(i)));
        column->addWidget(new MatchedSessionsTable(
            m_matches, m_sessionStarts, m_sections, m_efforts, colors, m_body));
    }
    column->addStretch();
}

void RouteDetailPage::startCreation()
{
    m_step = CreationStep::pickingStart;
    m_pendingStart.reset();
    m_pendingEnd.reset();
    rebuild();
}

void RouteDetailPage::cancelCreation()
{
    m_step = CreationStep::idle;
    m_pendingStart.reset();
    m_pendingEnd.reset();
    rebuild();
}

void RouteDetailPage::onMapTap(int index)
{
    if (m_step == CreationStep::pickingStart) {
        m_pendingStart = index;
        m_step = CreationStep::pickingEnd;
        rebuild();
    } else if (m_step == CreationStep::pickingEnd) {
        if (m_pendingStart && *m_pendingStart == index)
            return;
        const int first = *m_pendingStart;
        m_pendingStart = std::min(first, index);
        m_pendingEnd = std::max(first, index);
        m_step = CreationStep::naming;
        rebuild();
        showNameDialog();
    }
}

void RouteDetailPage::showNameDialog()
{
    VelmoraDialogOptions options;
    options.title = tx(l10n::rtNameSectionTitle);
    options.message = tx(l10n::rtNameSectionText);
    auto field = std::make_shared<QPointer<VelmoraTextField>>();
    const QString proposed = tx(l10n::rtSectionNumber).arg(m_sections.size() + 1);
    QPointer<RouteDetailPage> self(this);
    VelmoraDialog::show<bool>(
        this,
        [field, proposed](QWidget *parent, DialogCloser<bool> close) -> QWidget * {
            TextInputOptions o;
            o.hint = tx(l10n::rtSectionName);
            o.autofocus = true;
            o.onSubmitted = [close](const QString &) { close(true); };
            auto *input = new VelmoraTextField(o, parent);
            input->setObjectName(QStringLiteral("sectionNameField"));
            input->setText(proposed);
            *field = input;
            return input;
        },
        options,
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::commonSave), true, VelmoraDialogActionStyle::primary}},
        [self, field](std::optional<bool> answer) {
            if (!self)
                return;
            const QString name = *field ? (*field)->text().trimmed() : QString();
            if (answer.value_or(false) && !name.isEmpty() && self->m_pendingStart
                && self->m_pendingEnd)
                self->saveSection(name);
            self->cancelCreation();
        });
}

void RouteDetailPage::saveSection(const QString &name)
{
    if (!m_routePoints || !m_pendingStart || !m_pendingEnd)
        return;
    auto database = m_services->database;
    auto sessions = m_services->sessions;
    const QString routeId = m_route.id;
    const QString routeName = m_route.name;
    const int start = *m_pendingStart, end = *m_pendingEnd;
    const int order = int(m_sections.size());
    auto points = std::make_shared<const std::vector<RoutePoint>>(*m_routePoints);
    QPointer<RouteDetailPage> self(this);
    // A write is a stream of its own: a read started meanwhile must not drop its answer.
    auto *write = new QObject(this);
    writeInBackground(
        write_lanes::routes(), write,
        [database, sessions, routeId, name, start, end, points, order]() -> Result<RouteSection> {
            if (!database)
                return Failure(tx(l10n::rttDatabaseNotOpen), FailureKind::state);
            auto created = createSection(*database, routeId, name, start, end, *points, order);
            // The runs already on the route are timed on it; the section stays if they cannot.
            if (created.isSuccess() && sessions)
                if (auto timed
                    = timeMatchedSessionsOnSection(*database, *sessions, created.value());
                    timed.isFailure())
                    getLogger("routes").error(
                        QStringLiteral("Could not time the matched sessions on section ")
                            + created.value().id,
                        timed.error().message);
            return created;
        },
        [self, write, name, routeName](Result<RouteSection> created) {
            write->deleteLater();
            if (!self)
                return;
            if (created.isFailure()) {
                showVelmoraSnackbar(self, tx(l10n::commonError),
                    tx(l10n::rttSectionNotSaved).arg(created.error().message), SnackbarType::error);
                return;
            }
            self->reloadSections();
            showVelmoraSnackbar(self, tx(l10n::rttSectionSaved),
                tx(l10n::rttSectionAdded).arg(name, routeName), SnackbarType::success);
        });
}

void RouteDetailPage::deleteSection(const RouteSection &section)
{
    const auto found = m_efforts.find(section.id);
    const size_t efforts = found == m_efforts.end() ? 0 : found->second.size();
    QPointer<RouteDetailPage> self(this);
    auto remove = [self, section] {
        if (!self)
            return;
        auto database = self->m_services->database;
        const QString id = section.id;
        // Its own stream, so a reload or another delete started meanwhile keeps this answer.
        auto *write = new QObject(self);
        writeInBackground(
            write_lanes::routes(), write,
            [database, id]() -> VoidResult {
                if (!database)
                    return Failure(tx(l10n::rttDatabaseNotOpen), FailureKind::state);
                return deleteSectionWithEfforts(*database, id);
            },
            [self, write, id](VoidResult done) {
                write->deleteLater();
                if (!self)
                    return;
                if (done.isFailure()) {
                    showVelmoraSnackbar(self, tx(l10n::commonError),
                        tx(l10n::rttSectionNotDeleted).arg(done.error().message),
                        SnackbarType::error);
                    return;
                }
                self->m_efforts.erase(id);
                self->reloadSections();
            });
    };
    if (efforts == 0) {
        remove();
        return;
    }
    VelmoraDialogOptions options;
    options.title = tx(l10n::rtDeleteSectionQuestion).arg(section.name).arg(efforts);
    VelmoraDialog::show<bool>(this, {}, options,
        {{tx(l10n::commonCancel), false, VelmoraDialogActionStyle::cancel},
            {tx(l10n::commonDelete), true, VelmoraDialogActionStyle::destructive}},
        [remove](std::optional<bool> yes) {
            if (yes.value_or(false))
                remove();
        });
}

void RouteDetailPage::openSectionDetail(const RouteSection &section, int position)
{
    auto *page = new SectionDetailPage(section, m_route.name, sectionColor(position), m_services);
    if (m_services->open)
        m_services->open(page, section.name);
    else
        page->deleteLater();
}

void RouteDetailPage::exportToGarmin()
{
    if (!m_routePoints || m_exporting)
        return;
    m_exporting = true;
    rebuild();
    auto database = m_services->database;
    auto backend = m_services->backend;
    auto points = std::make_shared<const std::vector<RoutePoint>>(*m_routePoints);
    const SavedRoute route = m_route;
    QPointer<RouteDetailPage> self(this);
    runInBackground(
        this,
        [database, backend, points, route]() -> GarminCourseExportResult {
            if (!database || !backend)
                return GarminCourseExportResult::failed(tx(l10n::rttExportError));
            return exportRouteToGarmin(*database, *backend, *points, route);
        },
        [self](GarminCourseExportResult result) {
            if (!self)
                return;
            // The page keeps the id, so the next export updates this course.
            if (result.garminCourseId)
                self->m_route.garminCourseId = result.garminCourseId;
            if (result.success && result.garminCourseId) {
                showVelmoraSnackbar(self, tx(l10n::rttExported),
                    tx(l10n::rttExportedText).arg(self->m_route.name), SnackbarType::success);
            } else {
                showVelmoraSnackbar(self, tx(l10n::rttExportFailed),
                    result.errorMessage.value_or(tx(l10n::rttExportFailedText)),
                    SnackbarType::error);
            }
            self->m_exporting = false;
            self->rebuild();
            if (result.success)
                self->load();
            Q_EMIT self->exportFinished();
        });
}

} // namespace velmora

#include "moc_route_detail_page.cpp"
