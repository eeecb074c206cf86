/*
 * Shows the command palette: a text field over a self-painted list of commands and search hits.
 * The registered hook collects the services and calls showCommandDialog, which gathers the
 * commands on the next turn of the event loop and opens a dialog, or a page sheet on small
 * windows. Inside, each edit raises a generation number and restarts a timer; hits arrive later
 * and are dropped if the number has moved on. Running an entry closes the palette first, so
 * actions hold copies and guarded pointers. One file-wide flag keeps a second palette from opening
 * and has to be cleared on every way out.
 */
#include "views/commands/command_palette.h"

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/l10n/texts/command_palette_texts.h"
#include "core/foundation/l10n/texts/commands_texts.h"
#include "core/foundation/l10n/texts/date_menu_texts.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/sleep_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/integration_services.h"
#include "features/integrations/intervals/intervals_integration_info_controller.h"
#include "features/search/search_controller.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/shell_kit/navigation/command_palette_hook.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/width_classes.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "views/activity/activity/activity_details_with_query.h"
#include "views/authentication/auth_notifier.h"
#include "views/commands/command_palette_rules.h"
#include "views/session_details/open/open_training_session_details.h"
#include "views/sleep/screens/details/open_sleep_details.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCursor>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace velmora {

namespace {

// Set when an opening is requested, before there is a dialog; g_shown follows once the content is
// built. In between, isCommandPaletteOpen is true while openCommandDialog still returns null.
bool g_paletteOpen = false;
QPointer<CommandDialog> g_shown;

constexpr int kPanelWidthPx = 640;

bool isDark(const QWidget *widget)
{
    return brightnessOf(widget) == Brightness::Dark;
}

QColor accentColor(bool dark)
{
    return dark ? QColor(0xFE, 0xCA, 0xCA) : QColor(0xC2, 0x18, 0x5B);
}

} // namespace

// The displayed entries and the selection, drawn by the delegate below.
class CommandListModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Qt asks for the children of rows too; in a flat list a valid parent has none.
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_entries.size()))
            return {};
        // Only the name goes out through a role. The delegate needs the whole command and reads it
        // by row through entry.
        if (role == Qt::DisplayRole)
            return m_entries[size_t(index.row())].name;
        return {};
    }
    void setEntries(std::vector<Command> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        // A row number of the old list means nothing in the new one, so the selection returns to
        // the top. It changes inside the reset, so the view cannot meet a selection beyond the new
        // entries.
        m_selected = 0;
        endResetModel();
    }
    /// One entry changed in place: the selection stays.
    void replaceEntry(int row, Command entry)
    {
        if (row < 0 || row >= int(m_entries.size()))
            return;
        m_entries[size_t(row)] = std::move(entry);
        Q_EMIT dataChanged(index(row), index(row));
    }
    const std::vector<Command> &entries() const { return m_entries; }
    // Null for a row out of range, which includes row 0 of an empty list. The pointer leads into
    // m_entries and must not be kept across setEntries.
    const Command *entry(int row) const
    {
        return row >= 0 && row < int(m_entries.size()) ? &m_entries[size_t(row)] : nullptr;
    }
    int selected() const { return m_selected; }
    void setSelected(int row)
    {
        // The row is not checked here; CommandDialog::select does that. Only the old and the new
        // row are reported as changed, so the rest of the list need not be painted again.
        if (row == m_selected)
            return;
        const int old = m_selected;
        m_selected = row;
        Q_EMIT dataChanged(index(old), index(old));
        Q_EMIT dataChanged(index(row), index(row));
    }

private:
    std::vector<Command> m_entries;
    int m_selected = 0;
};

namespace {

// Measures and paints one row from the model's command. sizeHint and paint use separate numbers
// for the same layout, so a change to a line height or gap in one has to be made in the other.
class CommandRowDelegate final : public QStyledItemDelegate
{
public:
    CommandRowDelegate(CommandListModel *model, bool mobile, QWidget *owner)
        : QStyledItemDelegate(owner), m_model(model), m_mobile(mobile), m_owner(owner)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Command *command = m_model->entry(index.row());
        int height = 12 + 18 + 12;
        if (command && (command->secondaryText || !command->secondaryParts.isEmpty()))
            height += 16;
        if (command && !command->chips.empty())
            height += 24;
        if (m_mobile)
            height = std::max(height, 44);
        return {option.rect.width(), height};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override
    {
        const Command *command = m_model->entry(index.row());
        if (!command)
            return;
        const QWidget *view = option.widget;
        // The palette's own brightness: the list's style sheet keeps a palette of its own.
        const bool dark = isDark(m_owner);
        const QColor ink = view ? view->palette().color(QPalette::Text) : QColor(Qt::black);
        const QColor grey = dark ? QColor(0x9C, 0xA3, 0xAF) : QColor(0x6B, 0x72, 0x80);
        const QColor accent = accentColor(dark);
        // The view paints the next rows with the same painter, so the font, pen and brush set
        // below have to be undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The inset of 2 px above and below leaves a gap of 4 px between the shapes of
        // neighbouring rows.
        const QRectF row = QRectF(option.rect).adjusted(6, 2, -6, -2);
        QPainterPath shape;
        shape.addRoundedRect(row, 8, 8);
        if (index.row() == m_model->selected())
            painter->fillPath(shape, dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xF8, 0xF9, 0xFA));
        if (command->isAskEntry) {
            painter->setPen(QPen(accent, 1));
            painter->drawPath(shape);
        }
        const QColor titleColor = command->isAskEntry ? accent : ink;
        const int left = int(row.left()) + 12;
        int y = int(row.top()) + 10;
        // The glyph in a 20 px box.
        painter->setFont(lucideFont(16));
        painter->setPen(titleColor);
        painter->drawText(QRect(left, y, 20, 20), Qt::AlignCenter, lucideGlyph(command->icon));
        // The 32 px are the 20 px glyph box and a gap of 12. In a row 624 px wide starting at x 0,
        // the shape spans 6 to 618, the glyph starts at 18 and the text at 50, with 556 px for it.
        const int textLeft = left + 32;
        const int textWidth = int(row.right()) - 12 - textLeft;
        QFont title = view ? view->font() : QFont();
        title.setPixelSize(14);
        title.setWeight(QFont::Medium);
        painter->setFont(title);
        painter->drawText(QRect(textLeft, y, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(title).elidedText(command->name, Qt::ElideRight, textWidth));
        y += 20;
        QFont small = title;
        small.setPixelSize(12);
        small.setWeight(QFont::Normal);
        painter->setFont(small);
        painter->setPen(grey);
        const QFontMetrics smallMetrics(small);
        if (!command->secondaryParts.isEmpty()) {
            int x = textLeft;
            for (const QString &part : command->secondaryParts) {
                const int w = smallMetrics.horizontalAdvance(part);
                // Parts are not shortened: the first one that does not fit ends the line, and
                // later ones are not tried. With 556 px, parts of 200, 300 and 100 start at 0, 204
                // and 508; the third would end at 608 and is left out.
                if (x + w > textLeft + textWidth)
                    break;
                painter->drawText(QRect(x, y, w + 1, 16), Qt::AlignLeft | Qt::AlignVCenter, part);
                x += w + 4;
            }
            y += 16;
        } else if (command->secondaryText) {
            painter->drawText(QRect(textLeft, y, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                smallMetrics.elidedText(*command->secondaryText, Qt::ElideRight, textWidth));
            y += 16;
        }
        if (!command->chips.empty()) {
            int x = textLeft;
            y += 4;
            for (const CommandChip &chip : command->chips) {
                // The label gets 6 px on each side. As with the secondary parts, the first chip
                // that would pass the right edge ends the row of chips.
                const int w = smallMetrics.horizontalAdvance(chip.label) + 12;
                if (x + w > textLeft + textWidth)
                    break;
                const QRectF box(x, y, w, 18);
                QColor fill = chip.color;
                fill.setAlphaF(0.2f);
                painter->setPen(QPen(chip.color, 1));
                painter->setBrush(fill);
                painter->drawRoundedRect(box, 3, 3);
                // The label is drawn in the normal text colour, as the pen still holds the chip's
                // own colour from the outline.
                painter->setPen(ink);
                painter->drawText(box, Qt::AlignCenter, chip.label);
                x += w + 4;
            }
        }
        painter->restore();
    }

private:
    CommandListModel *m_model;
    bool m_mobile;
    QWidget *m_owner;
};

} // namespace

PaletteSearch genericPaletteSearch(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    // The one search controller of the program: a newer query overtakes an older one there.
    return [r](QObject *context, const QString &query, std::function<void(QList<ValueMap>)> done) {
        // The controller is looked up for each query, so one registered after the palette was set
        // up is found. Callers must cope with done never being called: that happens without a
        // controller, after a failure and when the context is gone.
        auto controller = r->tryFind<SearchController>();
        if (!controller)
            return;
        QPointer<QObject> alive(context);
        // Weak, so that a search still pending does not keep the controller alive.
        std::weak_ptr<SearchController> weak = controller;
        controller->search(query, [alive, weak, done = std::move(done)](const VoidResult &result) {
            auto searched = weak.lock();
            // A failure is logged by the controller; the palette keeps its hits.
            if (!alive || !searched || result.isFailure())
                return;
            done(searched->results());
        });
    };
}

CommandPaletteServices CommandPaletteServices::fromRegistry(ServiceRegistry &registry)
{
    CommandPaletteServices services;
    // The functions below keep this plain pointer, also in copies held by commands, so the
    // registry must outlive them all. Functions that use it look their service up when called.
    // Navigation, athlete settings and the ask hook are looked up once, here, so a later
    // registration shows only in services built afterwards.
    ServiceRegistry *r = &registry;
    services.commands = GlobalCommandServices::fromRegistry(registry);
    services.connectedIntegrations = [r]() -> QStringList {
        QStringList names;
        auto auth = r->tryFind<AuthNotifier>();
        // Signed out, or signed in without user info, counts as having no integrations.
        if (!auth || !auth->isSignedIn() || !auth->userInfo())
            return names;
        for (const IntegrationWithMethod &entry : auth->userInfo()->integrations)
            names << entry.name;
        return names;
    };
    // A copy of the function goes into the lambda, which therefore does not depend on this
    // services object still being there.
    auto connected = services.connectedIntegrations;
    services.activeIntegrations = [r, connected]() -> QSet<QString> {
        QSet<QString> active;
        // Other connected names are passed over, so they do not appear in the active set.
        for (const QString &name : connected())
            if (name == QLatin1String("polar") || name == QLatin1String("oura")
                || name == QLatin1String("garmin"))
                active.insert(name);
        // intervals.icu is connected when its credentials are stored.
        if (auto intervals = r->tryFind<IntervalsIntegrationInfoController>();
            intervals && intervals->isConnected())
            active.insert(QStringLiteral("intervals"));
        return active;
    };
    if (auto navigation = registry.tryFind<CommandPaletteNavigation>())
        services.navigation = *navigation;
    services.search = genericPaletteSearch(registry);
    // Left unset without the notifier, which the dialog takes as "no miles" without starting a
    // background read. A notifier that is gone by the time of the call also counts as no miles.
    if (auto athlete = registry.tryFind<AthleteSettingsNotifier>()) {
        std::weak_ptr<AthleteSettingsNotifier> holder = athlete;
        services.athleteUsesMiles = [holder] {
            auto a = holder.lock();
            return a && a->settings().speedUnit == SpeedUnit::miles;
        };
    }
    // The hook is taken only if it can open something, and the ask entry appears only if
    // services.ask is set.
    if (auto ask = registry.tryFind<AskAssistantHook>(); ask && ask->open)
        services.ask = *ask;
    services.openSession = [r](const QString &id) { openTrainingSessionDetailsById(*r, id); };
    services.openSleep = [r](const QString &id, const QString &integration, const QString &title) {
        // An empty source name is passed on as no source, so "" becomes nullopt and "oura" stays
        // "oura".
        openSleepDetailsById(*r, id,
            integration.isEmpty() ? std::nullopt : std::optional<QString>(integration), title);
    };
    services.openActivity
        = [r](const DateTime &date, const QString &integration, const QString &title) {
              auto windows = r->tryFind<VelmoraWindowManagerController>();
              // Checked before the details widget is created, so none is made when there is no
              // window manager to take it.
              if (!windows)
                  return;
              windows->openInDetailView(
                  new ActivityDetailsWithQuery(*r, date,
                      integration.isEmpty() ? std::nullopt : std::optional<QString>(integration)),
                  title);
          };
    return services;
}

Command refreshAllIntegrationsCommand(const CommandPaletteServices &services)
{
    Command command;
    command.name = tx(l10n::cmdRefreshIntegrations);
    command.secondaryText = tx(l10n::cmdPastMonth);
    command.icon = glyph::refreshCw;
    command.requiredPage = RequiredPage::integrations;
    // The services are captured by copy: by the time the action runs, the palette that offered the
    // command has been closed.
    command.action = [services] {
        auto function = services.commands.syncFunction ? services.commands.syncFunction() : nullptr;
        if (!function || !services.connectedIntegrations)
            return;
        // Taken when the command runs, not when it is listed, and only once, so that all
        // integrations are synced over the same range.
        const DateTime now = services.commands.now ? services.commands.now() : DateTime::nowLocal();
        const DateTimeRange range = refreshAllIntegrationsRange(now);
        const QStringList connected = services.connectedIntegrations();
        for (const auto &[key, integration] : getAvailableIntegrationsMap()) {
            // Entries without an integration object are passed over, and so are those the account
            // has not connected.
            if (!integration || !connected.contains(key))
                continue;
            // Side by side and not awaited; the sync reports through its own progress.
            BackgroundWork::instance().start([function, integration, range] {
                // Nobody waits for this work, so both kinds of failure have to end here: an
                // outcome that holds a message and an exception each become a warning. One
                // integration's failure leaves the others running.
                try {
                    if (const SyncOutcome outcome = (*function)(*integration, range))
                        getLogger("commands").warning(tx(l10n::cmdRefreshFailed), outcome->message);
                } catch (const std::exception &e) {
                    getLogger("commands")
                        .warning(tx(l10n::cmdRefreshFailed), QString::fromUtf8(e.what()));
                }
            });
        }
    };
    return command;
}

namespace {

// Draws the panel moved and faded while it enters. The widgets stay where the layout put them,
// so the field takes keys and clicks from the first frame.
class PaletteEntranceEffect : public QGraphicsEffect
{
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setEntrance(PaletteEntrance entrance)
    {
        // The new step only becomes visible through a repaint, which update requests.
        m_entrance = entrance;
        update();
    }

    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // The area always includes the whole way of the slide, whatever the current step: with a
        // first slide of -8 the top edge lies 8 px higher throughout, so the moved picture is not
        // cut off there.
        return rect.adjusted(0, paletteEntranceAt(0).slide, 0, 0);
    }

protected:
    void draw(QPainter *painter) override
    {
        QPoint offset;
        // The panel is taken as a finished picture and drawn at an offset. Fading the picture as a
        // whole keeps overlapping parts from showing through each other.
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
        painter->save();
        painter->setOpacity(m_entrance.opacity);
        painter->drawPixmap(QPointF(offset) + QPointF(0, m_entrance.slide), pixmap);
        painter->restore();
    }

private:
    // Starts at the first step, so that a paint before the animation's first value does not show
    // the panel already in place.
    PaletteEntrance m_entrance = paletteEntranceAt(0);
};

} // namespace

// m_commands keeps the full list for the dialog's lifetime while the model holds only what is
// displayed, so each search narrows the full list and not the previous result.
CommandDialog::CommandDialog(std::vector<Command> commands, const CommandPaletteServices &services,
    bool mobile, std::function<void()> close, QWidget *parent)
    : QWidget(parent), m_commands(std::move(commands)), m_services(services), m_mobile(mobile),
      m_close(std::move(close))
{
    setObjectName(QStringLiteral("CommandDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(mobile ? 0 : 8, mobile ? 0 : 8, mobile ? 0 : 8, mobile ? 0 : 8);
    column->setSpacing(8);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("command_search_field"));
    m_field->setPlaceholderText(tx(l10n::navSearchPlaceholder));
    QFont fieldFont = m_field->font();
    fieldFont.setPixelSize(14);
    m_field->setFont(fieldFont);
    m_field->setMinimumHeight(40);
    column->addWidget(m_field);
    m_model = new CommandListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("command_list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CommandRowDelegate(m_model, mobile, this));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // Row heights differ with the secondary line and the chips, so the view has to ask for each
    // one.
    m_list->setUniformItemSizes(false);
    // The selection is the model's own row number, painted by the delegate. Qt's selection and the
    // list's focus are switched off so that there is only one highlight and typing stays in the
    // field after a click.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_list, 1);
    // The row under the pointer takes the selection only when the pointer moves: a list opened
    // or scrolled (by the arrow keys) under a resting pointer keeps the keyboard's choice.
    m_pointerAt = QCursor::pos();
    m_list->viewport()->installEventFilter(this);
    // The clicked row is selected first because executeSelected takes no row and runs whatever the
    // model has selected.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        select(index.row());
        executeSelected();
    });
    // Stands as the owner of the background read of the unit below; as a child it goes away with
    // the dialog.
    m_unitRead = new QObject(this);
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_field, &QLineEdit::textChanged, this, &CommandDialog::filterCommands);
    connect(m_debounce, &QTimer::timeout, this, [this] {
        const QString query = m_field->text();
        // The number of this query. Typing "r" and then "ru" raises it twice, so an answer to "r"
        // finds a different number and is dropped.
        const int generation = m_generation;
        if (!m_services.search)
            return;
        QPointer<CommandDialog> self(this);
        m_services.search(this, query, [self, query, generation](QList<ValueMap> hits) {
            // An older query's hits never replace a newer one's (or a cleared field's).
            if (!self || generation != self->m_generation)
                return;
            // The hits are captured by copy because this may run later, after the unit has been
            // read. That wait is a second chance for the query to become outdated, hence the
            // second check.
            const auto show = [self, query, generation, hits](bool miles) {
                if (!self || generation != self->m_generation)
                    return;
                // The fixed commands are narrowed here, together with the arrival of the hits and
                // not at the keystroke, so the list changes once per answer. They stand before the
                // hits.
                std::vector<Command> rest = commandsMatching(self->m_commands, query);
                rest.reserve(rest.size() + size_t(hits.size()));
                for (const ValueMap &hit : hits)
                    rest.push_back(self->entryFromHit(hit, miles));
                self->m_model->setEntries(self->withAsk(query, std::move(rest)));
                ++self->m_shownSearches;
                Q_EMIT self->searchShown();
            };
            // Without a source for the unit the hits are shown at once, with the miles flag off.
            if (!self->m_services.athleteUsesMiles)
                return show(false);
            // The athlete's settings are read off the interface thread.
            runInBackground(self->m_unitRead, self->m_services.athleteUsesMiles, show);
        });
    });
    // The arrow and Enter handling in eventFilter works only through this filter, so it applies to
    // the desktop form and not to the mobile sheet.
    if (!mobile) {
        setFixedWidth(kPanelWidthPx);
        m_field->installEventFilter(this);
    }
    // Last, because it fills the model created above.
    showAll();
}

CommandDialog::~CommandDialog() = default;

QSize CommandDialog::sizeHint() const
{
    if (m_mobile)
        return QWidget::sizeHint();
    // 640 wide; as high as the entries need, at most 60 % of the window.
    int rows = 0;
    // Adding stops beyond 2000 px, which spares measuring the rest of a long list whose height
    // would be cut anyway in windows up to about 3300 px.
    for (int i = 0; i < m_model->rowCount(); ++i) {
        rows += m_list->sizeHintForRow(i);
        if (rows > 2000)
            break;
    }
    // With a field of 24 px, three rows of 42 want 16 + 24 + 8 + 126 + 8 = 182 px and get them in
    // a window 800 px high. Twenty such rows want 896 and are held to 480. Without a parent the
    // limit is 600.
    const int wanted = 16 + m_field->sizeHint().height() + 8 + rows + 8;
    const QWidget *top = parentWidget() ? parentWidget()->window() : nullptr;
    const int cap = top ? int(top->height() * 0.6) : 600;
    return {kPanelWidthPx, std::min(wanted, cap)};
}

const std::vector<Command> &CommandDialog::displayed() const
{
    return m_model->entries();
}

int CommandDialog::selectedIndex() const
{
    return m_model->selected();
}

std::vector<Command> CommandDialog::withAsk(const QString &query, std::vector<Command> rest) const
{
    if (!m_services.ask)
        return rest;
    // The ask entry is always row 0 when there is one; filterCommands relies on that place to
    // update it.
    rest.insert(rest.begin(), askEntry(query));
    return rest;
}

void CommandDialog::showAll()
{
    // Also resets the selection to the first row, as setEntries does for each new list.
    m_model->setEntries(withAsk(QString(), m_commands));
}

void CommandDialog::filterCommands(const QString &query)
{
    m_debounce->stop();
    // Raised before the check for an empty field, so that clearing the field also makes hits still
    // on their way outdated.
    ++m_generation;
    if (query.isEmpty()) {
        showAll();
        return;
    }
    // The ask entry always holds the typed text: Enter before the search answers (or when it
    // fails) asks what is in the field, not what was there when the last search ended.
    if (const Command *first = m_model->entry(0); first && first->isAskEntry)
        m_model->replaceEntry(0, askEntry(query));
    // Each edit starts the wait again, so a search goes out only after typing has paused for
    // kDebounceMs. Until it answers, the previous list stays, apart from the ask entry.
    m_debounce->start();
}

void CommandDialog::select(int index)
{
    // Everything that moves the selection comes through here, so an index from an empty list or a
    // stale row is ignored at this one place.
    if (index < 0 || index >= int(m_model->entries().size()))
        return;
    m_model->setSelected(index);
    m_list->scrollTo(m_model->index(index));
}

void CommandDialog::executeSelected()
{
    const Command *selected = m_model->entry(m_model->selected());
    if (!selected)
        return;
    // Closing may destroy this dialog and its model, so the command and the navigation functions
    // are copied first. After m_close no member may be touched.
    const Command command = *selected;
    const CommandPaletteNavigation navigation = m_services.navigation;
    // The palette closes first; nothing the entry does closes anything more.
    if (m_close)
        m_close();
    if (!command.action)
        return;
    const std::optional<int> page = requiredPageIndex(command.requiredPage);
    // The action runs directly if it needs no particular page, if either navigation function is
    // missing, or if the page is already shown. The integrations refresh started from the home
    // page fits none of these: it switches the page and waits.
    if (!page || !navigation.shownPage || !navigation.showPage || navigation.shownPage() == *page) {
        command.action();
        return;
    }
    navigation.showPage(*page);
    // Bound to the application object, since a timer bound to the dialog would be dropped once the
    // dialog is gone.
    QTimer::singleShot(kPageSwitchDelayMs, qApp, command.action);
}

Command CommandDialog::askEntry(const QString &query) const
{
    Command command;
    // The fallback lets an entry be built without a hook; its action then does nothing, as open is
    // empty.
    const AskAssistantHook ask = m_services.ask.value_or(AskAssistantHook {});
    command.name = tx(l10n::palAskAssistant).arg(ask.assistantName);
    command.secondaryParts << (query.isEmpty() ? tx(l10n::cmdOpenAiChat)
                                               : tx(l10n::palAskQuery).arg(query));
    command.icon = glyph::sparkles;
    command.isAskEntry = true;
    // The window behind the palette and not the dialog itself, which is closed when the action
    // runs. The guarded pointer turns null if that window goes away too.
    QPointer<QWidget> context(parentWidget() ? parentWidget()->window() : nullptr);
    command.action = [ask, query, context] {
        // The assistant opens 200 ms after the action was started, and the window is checked at
        // that time, not before the wait.
        QTimer::singleShot(200, qApp, [ask, query, context] {
            if (context && ask.open)
                ask.open(context, query);
        });
    };
    return command;
}

Command CommandDialog::entryFromHit(const ValueMap &hit, bool miles)
{
    QPointer<QWidget> context(this);
    const QWidget *formatContext = this;
    const SearchHitText text = describeSearchHit(
        hit,
        [formatContext](const DateTime &at) {
            return DateFormatHelper::formatDateTimeWithSecondsWithoutListening(formatContext, at);
        },
        [formatContext](const DateTime &at) {
            return DateFormatHelper::getSimpleDateFormatWithoutListening(formatContext).format(at);
        },
        miles);
    Command command;
    command.name = text.name;
    command.secondaryParts = text.parts;
    command.chips = text.chips;
    command.icon = text.icon;
    // A text id is used as it is; an id of another type, such as a number, is turned into its
    // display text.
    const QString id = hit.value(u"id").isString() ? hit.value(u"id").toString()
                                                   : hit.value(u"id").toDisplayString();
    const QString source = hit.value(u"integration").toString();
    // Empty for a hit without a date; a sleep title then consists of the prefix alone.
    const QString dateText = text.date
        ? DateFormatHelper::getSimpleDateFormatWithoutListening(formatContext).format(*text.date)
        : QString();
    const CommandPaletteServices &s = m_services;
    // The actions copy the opening function they need out of the services and do not refer to this
    // dialog. A hit of any other kind keeps an empty action: choosing it only closes the palette.
    if (text.kind == QLatin1String("training")) {
        command.action = [open = s.openSession, id] {
            if (open)
                open(id);
        };
    } else if (text.kind == QLatin1String("sleep")) {
        command.action = [open = s.openSleep, id, source, dateText] {
            if (open)
                open(id, source, tx(l10n::sleepDetailsTitlePrefix) + dateText);
        };
    } else if (text.kind == QLatin1String("activity")) {
        const std::optional<DateTime> date = text.date;
        command.action = [open = s.openActivity, date, source, dateText] {
            // An activity is found by its date and not by its id, so a hit without a date opens
            // nothing.
            if (open && date)
                open(*date, source,
                    tx(l10n::dateMenuActivityTitle).replace(QStringLiteral("{date}"), dateText));
        };
    }
    return command;
}

bool CommandDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove && !m_mobile) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const QPoint at = move->globalPosition().toPoint();
        // Positions are compared on the screen and not within the list: if the rows scroll under a
        // resting pointer, the place in the list changes but the screen position does not.
        if (at != m_pointerAt) {
            m_pointerAt = at;
            if (const QModelIndex row = m_list->indexAt(move->position().toPoint()); row.isValid())
                select(row.row());
        }
    }
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int count = int(m_model->entries().size());
        // Returning true keeps the field from handling these keys as well. All other keys fall
        // through to it as normal typing.
        switch (key->key()) {
        case Qt::Key_Down:
            select(nextIndex(m_model->selected(), count));
            return true;
        case Qt::Key_Up:
            select(previousIndex(m_model->selected(), count));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            executeSelected();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool CommandDialog::isEntering() const
{
    // The animation is created at the first desktop show and kept, so null means it has not been
    // shown yet or is the mobile form; neither counts as entering.
    return m_entrance && m_entrance->state() == QAbstractAnimation::Running;
}

void CommandDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The existing animation also marks the entrance as done, so hiding and showing the dialog
    // again does not repeat it.
    if (!m_mobile && !m_entrance) {
        auto *effect = new PaletteEntranceEffect(this);
        setGraphicsEffect(effect);
        m_entrance = new QVariantAnimation(this);
        m_entrance->setDuration(kPaletteEntranceMs);
        m_entrance->setStartValue(0.0);
        m_entrance->setEndValue(1.0);
        // Guarded because removing the effect from the widget, as the finished handler does,
        // deletes it.
        QPointer<PaletteEntranceEffect> entering(effect);
        connect(m_entrance, &QVariantAnimation::valueChanged, this, [entering](const QVariant &t) {
            if (entering)
                entering->setEntrance(paletteEntranceAt(t.toDouble()));
        });
        // Drawn straight again once in place.
        connect(
            m_entrance, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
        // Started only after both connections are made, so that no step and no end is missed.
        m_entrance->start();
    }
    if (!m_mobile) {
        // The same 60 % limit as in sizeHint, here enforced against a layout that would make the
        // panel higher.
        if (QWidget *top = window())
            setMaximumHeight(int(top->height() * 0.6));
        m_field->setFocus(Qt::OtherFocusReason);
        // The overlay takes the focus when it is laid out; the field takes it back after that.
        QPointer<QLineEdit> field(m_field);
        QTimer::singleShot(0, this, [field] {
            if (field)
                field->setFocus(Qt::OtherFocusReason);
        });
    }
}

void CommandDialog::paintEvent(QPaintEvent *)
{
    if (m_mobile)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = isDark(this);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    // A soft shadow under the panel.
    for (int i = 3; i >= 1; --i) {
        // Layer i is the panel grown by i px and moved 2 px down: for i = 3 the edges are adjusted
        // by -1, 1, 1 and 3. The three faint layers overlap, so the shadow is darkest close to the
        // panel. The panel is filled after them and covers their middle.
        QPainterPath shade;
        shade.addRoundedRect(
            QRectF(rect()).adjusted(2 - i, 2 - i + 2, -2 + i, -2 + i + 2), 12 + i, 12 + i);
        painter.fillPath(shade, QColor(0, 0, 0, 18));
    }
    painter.fillPath(panel, dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white));
    painter.setPen(QPen(dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xE5, 0xE7, 0xEB), 1));
    painter.drawPath(panel);
}

bool isCommandPaletteOpen()
{
    return g_paletteOpen;
}

CommandDialog *openCommandDialog()
{
    return g_shown.data();
}

namespace {

void presentCommandDialog(
    QWidget *context, const CommandPaletteServices &services, std::vector<Command> gathered)
{
    // Decided once per opening: resizing the window later does not turn a dialog into a sheet or
    // back.
    const bool mobile = isShellMobileSize(context);
    DialogContent<bool> content = [gathered = std::move(gathered), services, mobile](
                                      QWidget *parent, DialogCloser<bool> close) -> QWidget * {
        // The palette has no result to give, so its close function always passes nullopt.
        auto *dialog = new CommandDialog(
            gathered, services, mobile, [close] { close(std::nullopt); }, parent);
        g_shown = dialog;
        return dialog;
    };
    // Handed to both forms below. Without it the flag would stay set after the first palette and
    // no other could open.
    const auto closed = [](std::optional<bool>) {
        g_paletteOpen = false;
        g_shown = nullptr;
    };
    if (mobile) {
        VelmoraPageSheetOptions options;
        // The sheet opens at 65 % and has bounds of 40 and 90 %; for a height of 800 px that is
        // 520, with 320 and 720 as the bounds.
        options.initialHeightRatio = 0.65;
        options.minHeightRatio = 0.4;
        options.maxHeightRatio = 0.9;
        options.showCloseButton = false;
        options.barrierColor = QColor(0, 0, 0, 128);
        VelmoraDialog::showPageSheet<bool>(context, std::move(content), options, closed);
        return;
    }
    VelmoraDialogOptions options;
    options.useComponentKitDialog = false;
    options.barrierColor = QColor(0, 0, 0, 102);
    options.barrierDismissible = true;
    VelmoraDialog::show<bool>(context, std::move(content), options, {}, closed);
}

} // namespace

void showCommandDialog(QWidget *context, const CommandPaletteServices &services,
    std::optional<std::vector<Command>> extra)
{
    if (g_paletteOpen || !context)
        return;
    // Set now and not in the timer, so that two requests within the same turn of the event loop
    // open one palette.
    g_paletteOpen = true;
    QPointer<QWidget> view(context);
    // Waits for the next turn, so the event that asked for the palette is finished before the
    // dialog appears. The context may be destroyed meanwhile, hence the guarded pointer.
    QTimer::singleShot(0, qApp, [view, services, extra = std::move(extra)] {
        try {
            if (!view) {
                // Nothing was presented, so no close handler will run and the flag has to be
                // cleared here.
                g_paletteOpen = false;
                return;
            }
            std::vector<Command> global = getGlobalCommands(view, services.commands);
            const QSet<QString> active
                = services.activeIntegrations ? services.activeIntegrations() : QSet<QString> {};
            // Only the global commands pass through this filter; the caller's extra commands go to
            // gatherPaletteCommands as they are.
            std::vector<Command> filtered
                = filterCommandsForInactiveIntegrations(std::move(global), active);
            std::vector<Command> gathered = gatherPaletteCommands(
                std::move(filtered), extra, {refreshAllIntegrationsCommand(services)});
            presentCommandDialog(view, services, std::move(gathered));
        } catch (const std::exception &e) {
            // Same as above: a failed opening must not block the next one. The exception has to
            // end here, since Qt does not support exceptions leaving a slot for its event loop.
            g_paletteOpen = false;
            getLogger("commands").error(tx(l10n::cmdFailedToOpen), QString::fromUtf8(e.what()));
        }
    });
}

void registerCommandPalette(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    registry.put(std::make_shared<CommandPaletteHook>(
        CommandPaletteHook {[r](QWidget *context, bool withGlobalCommands) {
            // Built anew for each opening, so services registered since the last one are found.
            const CommandPaletteServices services = CommandPaletteServices::fromRegistry(*r);
            std::optional<std::vector<Command>> extra;
            if (withGlobalCommands) {
                try {
                    extra = getGlobalCommands(context, services.commands);
                } catch (const std::exception &e) {
                    getLogger("commands")
                        .error(tx(l10n::cmdFailedToOpen), QString::fromUtf8(e.what()));
                    // The palette is not opened at all in this case. The open flag has not been
                    // set yet, so there is nothing to undo.
                    return;
                }
            }
            showCommandDialog(context, services, std::move(extra));
        }}));
}

} // namespace velmora

#include "moc_command_palette.cpp"
