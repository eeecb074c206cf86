// Every text the window shows follows the language: the program is started as a user starts it,
// every page, tab and dialog a user reaches is opened in English and then in Finnish (light
// theme, 1600 px wide), and every text shown is collected. In Finnish no text may be one of the
// catalogue's English texts or a text the English window showed, and every text must be one the
// catalogue holds, but for the few kinds of text listed in kNotFromTheCatalogue; the texts the
// charts and tiles paint count too, and no widget may stick out of the layout that holds it
// (Finnish words are longer).
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/paced_turns.h"
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/catalogue.h"
#include "core/foundation/l10n/texts/chart_texts.h"
#include "core/foundation/l10n/texts/date_menu_texts.h"
#include "core/foundation/l10n/texts/sleep_texts.h"
#include "core/foundation/l10n/texts/widget_editor_texts.h"
#include "core/foundation/types/json_file.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "features/integrations/polar/polar_integration_info_controller.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_state.h"
#include "features/routes/use_cases/route_use_cases.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/tag_store/data/abstract_tag.h"
#include "kit/graphs/graph_empty_state.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"
#include "kit/ui_kit/dashboard/lanes/dashboard_widget_frame.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/dialog/velmora_file_chooser.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_widget.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "models/widget_models/uuid_text.h"
#include "query/engine/queryable_metrics_provider.h"
#include "shell/navigation/base_navigation.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/settings/providers/locale_provider.h"
#include "stores/training/data/training_session_repository.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/activity/activity/activity_details_with_query.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_messages/tool_views.h"
#include "views/athlete_settings/athlete/athlete_settings_mobile.h"
#include "views/commands/command_palette.h"
#include "views/commands/global_command_service.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"
#include "views/custom_scripts/custom_script_text_field.h"
#include "views/custom_scripts/settings_custom_scripts_page.h"
#include "views/date_menu/default_date_context_menu.h"
#include "views/garmin/garmin_history_import_dialog.h"
#include "views/history_import/export_import_dialog.h"
#include "views/home/dialogs/dashboard_dialogs.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/home_tiles/widget_add/add_edit_widget_rules.h"
#include "views/integrations/integrations_page.h"
#include "views/onboarding/onboarding_controller.h"
#include "views/onboarding/onboarding_wizard_screen.h"
#include "views/planning/planning_calendar_views.h"
#include "views/planning/planning_dialogs.h"
#include "views/planning_page/planning_page.h"
#include "views/polar/polar_history_import_dialog.h"
#include "views/session_cards/search/training_session_simple_search_widget.h"
#include "views/session_comparison/training_multi_session_graph.h"
#include "views/session_details/view/training_session_details.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/graph/training_multi_value_graph.h"
#include "views/settings_pages/licenses/license_registry.h"
#include "views/settings_pages/settings_page.h"
#include "views/settings_pages/settings_page_mobile.h"
#include "views/sleep/screens/details/open_sleep_details.h"
#include "views/sleep/screens/details/sleep_details.h"
#include "views/sleep_explorer/sleep_explorer_side_list.h"
#include "views/template_editor/editor_select.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

namespace velmora::test {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

/// The texts that are not the catalogue's, in one place: names (the product, the services it
/// talks to), units and abbreviations that read the same in both languages, and what the user
/// or the user's data put there (numbers, dates, times, e-mail addresses, file paths).
const QStringList kNotFromTheCatalogue {
    // names
    QStringLiteral("Velmora"),
    QStringLiteral("Velmora AI"),
    QStringLiteral("Polar"),
    QStringLiteral("Polar Flow"),
    QStringLiteral("Oura"),
    QStringLiteral("Garmin"),
    QStringLiteral("Garmin Connect"),
    QStringLiteral("intervals.icu"),
    QStringLiteral("Intervals.icu"),
    QStringLiteral("Apple Health"),
    QStringLiteral("iCloud Drive"),
    // a file type's name and pattern
    QStringLiteral("JSON (*.json)"),
    // stored names: the reference sessions' device
    QStringLiteral("Forerunner 945"),
    // the languages, each in its own
    QStringLiteral("English"),
    QStringLiteral("Suomi"),
    // units and abbreviations
    QStringLiteral("km"),
    QStringLiteral("km/h"),
    QStringLiteral("min/km"),
    QStringLiteral("bpm"),
    QStringLiteral("W"),
    QStringLiteral("h"),
    QStringLiteral("min"),
    QStringLiteral("s"),
    QStringLiteral("m"),
    QStringLiteral("kcal"),
    QStringLiteral("HRV"),
    QStringLiteral("FTP"),
    QStringLiteral("TSS"),
    QStringLiteral("AI"),
};
/// Texts made of data alone: numbers with their units (thousands as "k") or a change's arrow,
/// dates and times, versions, addresses (e-mail, file and web), a password's mask, a sign drawn
/// as a picture (the icon font's glyphs), a comparison's sign, an elided end, a metric's path as
/// queries and scripts name it ("training.distance").
const QRegularExpression kDataText(QStringLiteral(
    R"(^([-+\d\s\x{00A0}.,:/%–—()°●•·→↗↘▸▾#*?✦★…=<>!\x{E000}-\x{F8FF}]|km|km/h|min/km|bpm|kcal|kg|k|h|min|s|m|W|v|B|KB|MB|GB)*$|^[^\s@]+@[^\s@]+$|^/.*$|^https?://\S*$|^[a-z][a-z0-9_]*(\.[a-z0-9_]+)+$)"));

/// A text as the user reads it: plain, without a menu item's shortcut, on one line.
QString readable(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    text = text.section(QLatin1Char('\t'), 0, 0);
    // A header wrapped onto two lines reads as one.
    return text.simplified();
}

struct Shown
{
    QString text;
    QString where;
    /// A plain text's lines, each as it reads.
    QStringList lines {};
};

/// Names the user's data brings in while the check runs (the computer the earlier backup was
/// made on), beside those of kNotFromTheCatalogue.
QSet<QString> &storedNames()
{
    static QSet<QString> names;
    return names;
}

void addText(QList<Shown> &out, const QString &raw, const QObject *object, const char *what)
{
    // Paragraphs put together in one box read as texts of their own.
    static const QRegularExpression paragraphs(QStringLiteral(R"(\n\s*\n)"));
    if (!Qt::mightBeRichText(raw) && raw.contains(paragraphs)) {
        for (const QString &paragraph : raw.split(paragraphs, Qt::SkipEmptyParts))
            addText(out, paragraph, object, what);
        return;
    }
    const QString text = readable(raw);
    if (text.isEmpty())
        return;
    QStringList lines;
    if (!Qt::mightBeRichText(raw))
        for (const QString &line : raw.split(u'\n'))
            if (!readable(line).isEmpty())
                lines << readable(line);
    out.push_back({text,
        QStringLiteral("%1 %2 (%3)")
            .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName(),
                QString::fromLatin1(what)),
        lines});
}

void collectMenu(QList<Shown> &out, const QWidget *owner, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        addText(out, action->text(), owner, "menu item");
        addText(out,
            action->toolTip() == action->text().remove(QLatin1Char('&')) ? QString()
                                                                         : action->toolTip(),
            owner, "menu tooltip");
        if (QMenu *menu = action->menu()) {
            addText(out, menu->title(), menu, "menu");
            collectMenu(out, menu, menu->actions());
        }
    }
}

/// Every text a person sees in the widget and its visible children.
void collectTexts(QList<Shown> &out, QWidget *root)
{
    if (!root || !root->isVisible())
        return;
    QList<QWidget *> widgets {root};
    widgets += root->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(root) || !w->isVisible())
            continue;
        if (w->isWindow())
            addText(out, w->windowTitle(), w, "window title");
        addText(out, w->toolTip(), w, "tooltip");
        // A zone's name is the program's own until the user writes one: the field shows it.
        if (w->objectName() == QLatin1String("zone_name")) {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                addText(out, line->text(), w, "zone name");
            else if (auto *kit = qobject_cast<KitTextInput *>(w))
                addText(out, kit->text(), w, "zone name");
        }
        if (auto *field = qobject_cast<KitTextInput *>(w)) {
            // The kit's fields paint their label and hint.
            addText(out, field->label(), w, "field label");
            if (field->text().isEmpty())
                addText(out, field->hint(), w, "field hint");
            addText(out, field->errorText(), w, "field error");
        }
        if (auto *dropdown = qobject_cast<VelmoraDropdownBase *>(w)) {
            // The kit's dropdown paints its label, its placeholder and its choices.
            addText(out, dropdown->label(), w, "dropdown label");
            if (dropdown->currentIndex() < 0)
                addText(out, dropdown->placeholder(), w, "dropdown placeholder");
            for (const QString &item : dropdown->itemLabels())
                addText(out, item, w, "dropdown choice");
        }
        if (auto *select = qobject_cast<EditorSelect *>(w)) {
            // The phase editor's select paints its choice or placeholder; its options open as a
            // menu made on demand.
            if (select->currentIndex() < 0)
                addText(out, select->placeholderText(), w, "select placeholder");
            for (int i = 0; i < select->count(); ++i)
                addText(out, select->itemText(i), w, "select choice");
        }
        // What the painted charts and tiles draw.
        if (auto *chart = qobject_cast<chart::ChartPictureView *>(w)) {
            const chart::ChartPicture &picture = chart->picture();
            for (const auto *items : {&picture.under, &picture.over})
                for (const chart::ChartItem &item : *items)
                    if (const auto *text = std::get_if<chart::TextItem>(&item))
                        addText(out, text->text, w, "painted chart text");
        }
        // A chart of the chart kit draws its title, axes and legend in its scene.
        if (auto *view = qobject_cast<QGraphicsView *>(w); view && view->scene())
            for (const QGraphicsItem *item : view->scene()->items()) {
                if (!item->isVisible())
                    continue;
                if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item))
                    addText(out, text->toPlainText(), w, "painted chart text");
                else if (const auto *simple = dynamic_cast<const QGraphicsSimpleTextItem *>(item))
                    addText(out, simple->text(), w, "painted chart text");
            }
        // Chips paint their text (an integration's metric types); the scripts page's used
        // metrics are the keys as the script reads them.
        if (auto *chip = qobject_cast<OutlinedText *>(w);
            chip && chip->objectName() != QLatin1String("script_used_metric"))
            addText(out, chip->text(), w, "painted chip");
        if (auto *value = qobject_cast<QueryValueWidget *>(w)) {
            addText(out, value->valueText(), w, "painted value");
            addText(out, value->dataPointsText(), w, "painted value count");
        }
        if (auto *bar = qobject_cast<ProgressBarWidget *>(w)) {
            addText(out, bar->valuesText(), w, "painted goal values");
            addText(out, bar->percentageText(), w, "painted goal share");
        }
        if (auto *month = qobject_cast<SleepMonthHeader *>(w))
            addText(out, month->title(), w, "painted month");
        // The palette's list paints its entries.
        if (auto *palette = qobject_cast<CommandDialog *>(w))
            for (const Command &entry : palette->displayed()) {
                addText(out, entry.name, w, "palette entry");
                for (const QString &part : entry.secondaryParts)
                    addText(out, part, w, "palette entry line");
                for (const CommandChip &chip : entry.chips)
                    addText(out, chip.label, w, "palette entry chip");
            }
        if (auto *empty = qobject_cast<GraphEmptyState *>(w))
            addText(out, empty->text(), w, "painted empty state");
        if (auto *legend = qobject_cast<RichLegendWidget *>(w))
            for (const RichLegendWidget::Item &item : legend->items()) {
                addText(out, item.name, w, "painted legend name");
                addText(out, item.value, w, "painted legend value");
                addText(out, item.detail, w, "painted legend detail");
            }
        // The details pages paint their static lines instead of holding labels.
        if (auto *box = dynamic_cast<PaintedTextBox *>(w))
            for (const PaintedTextItem *item : box->texts())
                addText(out, item->text(), w, "painted text");
        if (auto *label = qobject_cast<QLabel *>(w))
            addText(out, label->text(), w, "label");
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            addText(out, button->text(), w, "button");
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            addText(out, line->placeholderText(), w, "placeholder");
        else if (auto *text = qobject_cast<QTextEdit *>(w))
            addText(out, text->placeholderText(), w, "placeholder");
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            addText(out, plain->placeholderText(), w, "placeholder");
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            addText(out, group->title(), w, "group title");
        else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                addText(out, tabs->tabText(i), w, "tab");
                addText(out, tabs->tabToolTip(i), w, "tab tooltip");
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (QAbstractItemModel *model = header->model())
                for (int i = 0; i < model->columnCount(); ++i)
                    if (!header->isSectionHidden(i))
                        addText(out,
                            model->headerData(i, header->orientation(), Qt::DisplayRole).toString(),
                            w, "table header");
        } else if (auto *files = qobject_cast<QTreeView *>(w);
                   files && qobject_cast<QFileDialog *>(w->window()) && files->model()) {
            // A file chooser's list: the dates a file was changed (names are the user's).
            // Read as the list paints it: its delegate writes the cell in the interface's language.
            const QModelIndex root = files->rootIndex();
            auto *columns
                = qobject_cast<InterfaceLocaleFileColumns *>(files->itemDelegateForColumn(3));
            for (int r = 0; r < files->model()->rowCount(root); ++r) {
                const QModelIndex cell = files->model()->index(r, 3, root);
                addText(out, columns ? columns->textOf(cell) : cell.data().toString(), w,
                    "file list date");
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (!combo->isEditable())
                for (int i = 0; i < combo->count(); ++i)
                    addText(out, combo->itemText(i), w, "choice");
        } else if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            collectMenu(out, bar, bar->actions());
        } else if (auto *menu = qobject_cast<QMenu *>(w)) {
            collectMenu(out, menu, menu->actions());
        }
    }
}

/// Widgets wider than the widget that holds them, so that their right part is cut off: a
/// layout that does not give a longer text the room it takes, or a page wider than the view it
/// scrolls up and down in. What scrolls sideways, a window's
/// own layers and widgets moved out of sight on purpose are not counted.
QStringList cutOff(QWidget *root)
{
    QStringList found;
    if (!root || !root->isVisible())
        return found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        QWidget *holder = w->parentWidget();
        if (!w->isVisible() || w->isWindow() || !holder)
            continue;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(holder->parentWidget());
            area && holder->objectName() == QStringLiteral("qt_scrollarea_viewport")) {
            // A page that scrolls only up and down is cut off when made wider than its view.
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                && w->geometry().right() > holder->rect().right() + 1)
                found << QStringLiteral("%1 %2 reaches %3 in the view of %4 %5 of %6")
                             .arg(
                                 QString::fromLatin1(w->metaObject()->className()), w->objectName())
                             .arg(w->geometry().right())
                             .arg(QString::fromLatin1(area->metaObject()->className()),
                                 area->objectName())
                             .arg(holder->rect().right());
            continue;
        }
        // Only what a layout places: a layout that gives too little room.
        if (!holder->layout() || holder->layout()->indexOf(w) < 0)
            continue;
        const QRect inside = holder->contentsRect();
        // A panel folded to nothing shows none of what it holds.
        if (inside.width() <= 0)
            continue;
        if (w->geometry().right() > inside.right() + 1 && w->geometry().left() >= inside.left())
            found << QStringLiteral("%1 %2 reaches %3 in %4 %5 of %6")
                         .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                         .arg(w->geometry().right())
                         .arg(QString::fromLatin1(holder->metaObject()->className()),
                             holder->objectName())
                         .arg(inside.right());
    }
    return found;
}

/// Labels whose one line of plain text is wider than the label, so that its end is cut off
/// inside its own box (a caption's width given to a longer value). Labels that elide on purpose
/// end in an ellipsis and are not counted.
QStringList cutTexts(QWidget *root)
{
    QStringList found;
    if (!root || !root->isVisible())
        return found;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!label->isVisible() || label->wordWrap() || text.isEmpty() || text.contains('\n')
            || Qt::mightBeRichText(text) || text.endsWith(QChar(0x2026)))
            continue;
        const int room = label->contentsRect().width() - 2 * std::max(0, label->indent());
        // A buddy's mnemonic marker is not drawn.
        QString drawn = text;
        if (label->buddy())
            drawn.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        const int needs = label->fontMetrics().horizontalAdvance(drawn);
        if (room > 0 && needs > room + 1)
            found << QStringLiteral("\"%1\" in %2 %3 needs %4 px, has %5")
                         .arg(text, QString::fromLatin1(label->metaObject()->className()),
                             label->objectName())
                         .arg(needs)
                         .arg(room);
    }
    return found;
}

/// The text as drawn: a mnemonic's marker is not.
QString withoutMnemonic(QString text)
{
    static const QRegularExpression marker(QStringLiteral("&(.)"));
    return text.replace(marker, QStringLiteral("\\1"));
}

/// Texts a user cannot read whole at the room they are given: a label's line wider than the
/// label, wrapped lines taller than it, or cut with an ellipsis to almost nothing; a button's or
/// a tab's text wider than its room; a text field's text or hint wider than the field, or its
/// start scrolled out of sight.
QStringList clippedTexts(QWidget *root)
{
    QStringList found;
    if (!root || !root->isVisible())
        return found;
    const auto describe = [](const QWidget *w, const QString &text, int needs, int room) {
        return QStringLiteral("\"%1\" in %2 %3 needs %4 px, has %5")
            .arg(text, QString::fromLatin1(w->metaObject()->className()), w->objectName())
            .arg(needs)
            .arg(room);
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        // A text field draws its error under its frame.
        if (auto *field = qobject_cast<KitTextInput *>(w); field && !field->errorText().isEmpty()) {
            const QRect room = field->errorTextRect();
            const int needs = QFontMetrics(KitTextInput::errorTextFont())
                                  .boundingRect(QRect(0, 0, std::max(1, room.width()), 1 << 20),
                                      Qt::TextWordWrap, field->errorText())
                                  .height();
            if (needs > room.height())
                found << describe(field, field->errorText(), needs, room.height())
                             .replace(QStringLiteral(" px"), QStringLiteral(" px high"));
        }
        // A kit field draws its own label: inside the empty field, and on its top border once
        // a click or a value floats it there; a click also shows its hint. Both are looked at
        // as a click would show them.
        if (auto *field = qobject_cast<KitTextInput *>(w)) {
            const QString label = field->label();
            const TextInputMetrics m = field->metrics();
            if (!label.isEmpty()) {
                const QRectF notch = field->floatingLabelRect();
                if (notch.top() < -0.5 || notch.right() > field->width() - 8 + 0.5)
                    found << QStringLiteral("label \"%1\" of %2 %3 floats at %4,%5 %6x%7, "
                                            "outside the field's %8x%9")
                                 .arg(label, QString::fromLatin1(field->metaObject()->className()),
                                     field->objectName())
                                 .arg(notch.left())
                                 .arg(notch.top())
                                 .arg(notch.width())
                                 .arg(notch.height())
                                 .arg(field->width())
                                 .arg(field->height());
                const int room
                    = field->width() - m.contentPadding.left() - m.contentPadding.right();
                const int needs = QFontMetrics(field->labelFont(false)).horizontalAdvance(label);
                if (field->kind() != TextInputKind::date && field->text().isEmpty()
                    && needs > room + 1)
                    found << describe(field, label, needs, room);
            }
            const QString hint = field->shownHint();
            if (!hint.isEmpty() && field->text().isEmpty()) {
                QWidget *editor = field->editor();
                int room = 0;
                if (auto *line = field->lineEdit())
                    room = line->contentsRect().width() - line->textMargins().left()
                        - line->textMargins().right() - 4;
                else if (auto *plain = field->plainTextEdit())
                    room = plain->viewport()->width()
                        - 2 * int(std::ceil(plain->document()->documentMargin()));
                const int needs = editor->fontMetrics().horizontalAdvance(hint);
                if (room > 0 && needs > room + 1)
                    found << describe(field, hint, needs, room);
                else if (hint.endsWith(QChar(0x2026)) && hint.chopped(1).trimmed().size() < 3)
                    found << QStringLiteral("hint \"%1\" of %2 %3 is cut to nothing")
                                 .arg(hint, QString::fromLatin1(field->metaObject()->className()),
                                     field->objectName());
            }
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            if (text.isEmpty())
                continue;
            if (label->wordWrap()) {
                const int needs = label->heightForWidth(label->width());
                if (needs > label->height() + 1)
                    found << describe(label, readable(text), needs, label->height())
                                 .replace(QStringLiteral(" px"), QStringLiteral(" px high"));
                continue;
            }
            // Cut to fit, yet so narrow that next to nothing of it shows.
            if (!Qt::mightBeRichText(text) && text.endsWith(QChar(0x2026))
                && text.chopped(1).trimmed().size() < 3)
                found << QStringLiteral("\"%1\" in %2 %3 is cut to nothing")
                             .arg(text, QString::fromLatin1(label->metaObject()->className()),
                                 label->objectName());
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = withoutMnemonic(button->text());
            if (text.isEmpty())
                continue;
            const int needs = button->sizeHint().width();
            const int textNeeds = button->fontMetrics().horizontalAdvance(text);
            if (needs > button->width() + 1 && textNeeds > button->width() - 8)
                found << describe(button, text, needs, button->width());
            continue;
        }
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            const int pad = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                const QString text = withoutMnemonic(bar->tabText(i));
                const int needs = bar->fontMetrics().horizontalAdvance(text)
                    + (bar->tabIcon(i).isNull() ? 0 : bar->iconSize().width() + 4);
                if (needs > tab.width() - pad / 2 || tab.right() > bar->rect().right() + 1
                    || tab.left() < 0)
                    found << describe(bar, text, needs, std::max(0, tab.width() - pad / 2));
            }
            continue;
        }
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (line->echoMode() != QLineEdit::Normal)
                continue;
            const bool hint = line->text().isEmpty();
            const QString text = hint ? line->placeholderText() : line->text();
            if (text.isEmpty())
                continue;
            const QMargins margins = line->textMargins();
            const int frame = line->hasFrame()
                ? 2 * line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line)
                : 0;
            // Two pixels each side are the field's own margin.
            const int room
                = line->contentsRect().width() - margins.left() - margins.right() - frame - 4;
            const int needs = line->fontMetrics().horizontalAdvance(text);
            if (needs > room + 1)
                found << describe(line, text, needs, room);
            // A value put in reads from its start ("Z7 …"): the line keeps its cursor in sight,
            // so a cursor further in than the room hides the start.
            if (!hint && !line->hasFocus()
                && line->fontMetrics().horizontalAdvance(text.left(line->cursorPosition()))
                    > room + 1)
                found << QStringLiteral("\"%1\" in %2 %3 shows from character %4 on, its start "
                                        "out of sight")
                             .arg(text, QString::fromLatin1(line->metaObject()->className()),
                                 line->objectName())
                             .arg(line->cursorPosition());
        }
    }
    return found;
}

/// Popups (menus, dropdown lists, tooltips) not wholly inside the window they belong to, or
/// lying over the control that opened them.
QStringList popupsOffTheWindow(QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top == window
            || !(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip))
            continue;
        const QRect at = top->geometry();
        QString name = QString::fromLatin1(top->metaObject()->className());
        if (!inside.contains(at))
            found << QStringLiteral("%1 at %2,%3 %4x%5 leaves the window %6,%7 %8x%9")
                         .arg(name)
                         .arg(at.x())
                         .arg(at.y())
                         .arg(at.width())
                         .arg(at.height())
                         .arg(inside.x())
                         .arg(inside.y())
                         .arg(inside.width())
                         .arg(inside.height());
        QWidget *anchor = top->parentWidget();
        if (top->windowType() == Qt::Popup && anchor && !anchor->isWindow()
            && anchor->window() == window) {
            const QRect opener(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
            // Under the control or above it, touching it.
            const bool beside = (std::abs(at.top() - opener.bottom()) <= 8
                                    || std::abs(at.bottom() - opener.top()) <= 8)
                && !at.intersected(opener).isValid();
            if (!beside)
                found << QStringLiteral("%1 at %2,%3 %4x%5 does not open beside the %6 %7 at "
                                        "%8,%9 %10x%11 that opened it")
                             .arg(name)
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height())
                             .arg(QString::fromLatin1(anchor->metaObject()->className()),
                                 anchor->objectName())
                             .arg(opener.x())
                             .arg(opener.y())
                             .arg(opener.width())
                             .arg(opener.height());
        }
    }
    return found;
}

/// The part of the widget that shows, in window coordinates: cut by every widget it lies in
/// (a scrolled view shows only what is inside it).
QRect shownPart(const QWidget *w)
{
    QRect part(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        part &= QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size());
    return part;
}

/// Texts lying under a widget a page floats over its own content (a docked composer): what its
/// shown children cover of a label or a list of the page. The window's own layers (dialogs,
/// toasts) float over everything by design and are not counted.
QStringList coveredTexts(QWidget *window)
{
    QStringList found;
    if (!window || !window->isVisible())
        return found;
    for (QWidget *floating : window->findChildren<QWidget *>()) {
        QWidget *page = floating->parentWidget();
        if (!floating->isVisible() || floating->isWindow() || !page || page == window
            || page->isWindow() || !page->layout() || page->layout()->indexOf(floating) >= 0
            || qobject_cast<ModalOverlay *>(floating))
            continue;
        // A page pushed over the page, covering it whole, is a page of its own.
        if (floating->geometry().contains(page->rect()))
            continue;
        // Only a floating widget stacked over a page that also lays out content of its own.
        const QObjectList &siblings = page->children();
        const qsizetype floatingAt = siblings.indexOf(floating);
        QRect covers;
        for (QWidget *child : floating->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                covers |= QRect(child->mapTo(window, QPoint(0, 0)), child->size());
        if (!covers.isValid())
            continue;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible() || floating->isAncestorOf(w))
                continue;
            const auto *label = qobject_cast<QLabel *>(w);
            const bool text = (label && !label->text().isEmpty())
                || qobject_cast<QAbstractItemView *>(w)
                || qobject_cast<chart::ChartPictureView *>(w);
            if (!text)
                continue;
            // Under the floating widget only when its branch of the page is stacked below it.
            const QWidget *branch = w;
            while (branch->parentWidget() != page)
                branch = branch->parentWidget();
            if (siblings.indexOf(const_cast<QWidget *>(branch)) > floatingAt)
                continue;
            const QRect under = shownPart(w) & covers;
            if (under.isValid() && under.width() > 2 && under.height() > 2)
                found << QStringLiteral("%1 %2 \"%3\" lies under %4 %5")
                             .arg(QString::fromLatin1(w->metaObject()->className()),
                                 w->objectName(), label ? readable(label->text()) : QString(),
                                 QString::fromLatin1(floating->metaObject()->className()),
                                 floating->objectName());
        }
    }
    return found;
}

/// What the catalogue holds, in both languages.
struct CatalogueTexts
{
    QSet<QString> finnish;
    QList<QRegularExpression> finnishPatterns;
    QSet<QString> english;
    QList<QRegularExpression> englishPatterns;

    static QString patternOf(const QString &form)
    {
        static const QRegularExpression placeholder(QStringLiteral(R"(%\d|\{[A-Za-z]+\})"));
        QString pattern;
        qsizetype at = 0;
        for (auto it = placeholder.globalMatch(form); it.hasNext();) {
            const auto m = it.next();
            pattern += QRegularExpression::escape(form.mid(at, m.capturedStart() - at));
            pattern += QStringLiteral(".+");
            at = m.capturedEnd();
        }
        pattern += QRegularExpression::escape(form.mid(at));
        return QStringLiteral("^") + pattern + QStringLiteral("$");
    }

    void add(QSet<QString> &plain, QList<QRegularExpression> &patterns, const QString &form)
    {
        addOne(plain, patterns, form);
        // Section headers show the catalogue's text in capitals.
        addOne(plain, patterns, form.toUpper());
    }

    void addOne(QSet<QString> &plain, QList<QRegularExpression> &patterns, const QString &form)
    {
        const QString text = readable(form);
        if (patternOf(text) == QStringLiteral("^") + QRegularExpression::escape(text) + "$")
            plain.insert(text);
        else
            patterns.push_back(QRegularExpression(
                patternOf(text), QRegularExpression::DotMatchesEverythingOption));
    }

    CatalogueTexts()
    {
        const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
        const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));
        for (const LocalizedText *text : allLocalizedTexts()) {
            add(finnish, finnishPatterns, fi(*text));
            // A text that reads the same in both languages is no sign of an English window.
            if (en(*text) != fi(*text))
                add(english, englishPatterns, en(*text));
        }
        for (const LocalizedPlural *p : allLocalizedPlurals()) {
            for (const char16_t *form : {p->fiOne, p->fiOther})
                add(finnish, finnishPatterns, QString::fromUtf16(form));
            for (const char16_t *form : {p->enOne, p->enOther})
                add(english, englishPatterns, QString::fromUtf16(form));
        }
    }

    static bool matches(
        const QSet<QString> &plain, const QList<QRegularExpression> &patterns, const QString &text)
    {
        if (plain.contains(text))
            return true;
        for (const QRegularExpression &p : patterns)
            if (p.match(text).hasMatch())
                return true;
        return false;
    }
    bool holdsFinnish(const QString &text) const { return matches(finnish, finnishPatterns, text); }
    /// A label cut with an ellipsis shows the start of a text.
    bool beginsFinnish(const QString &start) const
    {
        for (const QString &text : finnish)
            if (text.startsWith(start))
                return true;
        return false;
    }
    bool isEnglish(const QString &text) const
    {
        return matches(english, englishPatterns, text) && !holdsFinnish(text);
    }
};

/// Month names as the locale writes them in a date ("21 maalisk. 2024").
bool isFinnishMonthName(const QString &word)
{
    static const QSet<QString> names = [] {
        QSet<QString> all;
        const QLocale fi(QLocale::Finnish, QLocale::Finland);
        for (int m = 1; m <= 12; ++m)
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                all.insert(fi.monthName(m, f));
                all.insert(fi.standaloneMonthName(m, f));
            }
        return all;
    }();
    return names.contains(word);
}

/// Day names as the locale writes them, also capitalised as a heading starts with one.
bool isFinnishDayName(const QString &word)
{
    static const QSet<QString> names = [] {
        QSet<QString> all;
        const QLocale fi(QLocale::Finnish, QLocale::Finland);
        for (int d = 1; d <= 7; ++d)
            for (const QString &name : {fi.dayName(d), fi.standaloneDayName(d)}) {
                all.insert(name);
                all.insert(name.left(1).toUpper() + name.mid(1));
            }
        return all;
    }();
    return names.contains(word);
}

/// The licences page's titles: the libraries' own names, a font's kind in the language shown.
bool isLibraryName(const QString &text)
{
    static const std::vector<LicenseEntry> entries = collectLicenseEntries();
    for (const LicenseEntry &entry : entries)
        if (licenseEntryTitle(entry) == text)
            return true;
    return false;
}

bool notFromTheCatalogue(const QString &text)
{
    return kNotFromTheCatalogue.contains(text) || kDataText.match(text).hasMatch()
        || isFinnishMonthName(text) || storedNames().contains(text) || isFinnishDayName(text)
        || isLibraryName(text);
}

/// A text put together from catalogue texts and data ("joulukuu 2026"): every word is one.
bool madeOfCatalogueWords(const CatalogueTexts &catalogue, const QString &text)
{
    static const QRegularExpression space(QStringLiteral(R"(\s+)"));
    const QStringList words = text.split(space, Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    for (const QString &word : words)
        if (!notFromTheCatalogue(word) && !catalogue.holdsFinnish(word))
            return false;
    return true;
}

/// A catalogue text with data after it ("Sovelluksen versio: 0.1.0").
bool catalogueTextThenData(const CatalogueTexts &catalogue, const QString &text)
{
    for (const QString &form : catalogue.finnish) {
        if (form.size() <= 1 || text.size() <= form.size() || !text.startsWith(form))
            continue;
        const QString rest = text.mid(form.size()).trimmed();
        // "Laite: <the computer's name>"
        if (kDataText.match(rest).hasMatch()
            || (rest.startsWith(u':') && notFromTheCatalogue(rest.mid(1).trimmed())))
            return true;
    }
    return false;
}

/// A Finnish text as the catalogue holds it, data, or catalogue texts with data.
bool heldFinnish(const CatalogueTexts &catalogue, const QString &text)
{
    if (notFromTheCatalogue(text) || catalogue.holdsFinnish(text)
        || madeOfCatalogueWords(catalogue, text) || catalogueTextThenData(catalogue, text))
        return true;
    // A line of figures set side by side ("JUOKSU   5,40 km   keskim. 145 bpm", read on one
    // line) reads figure by figure: a held text followed by held texts.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2 || words.size() > 12)
        return false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString first = words.mid(0, i).join(QLatin1Char(' '));
        if ((catalogue.holdsFinnish(first) || catalogueTextThenData(catalogue, first)
                || notFromTheCatalogue(first))
            && heldFinnish(catalogue, words.mid(i).join(QLatin1Char(' '))))
            return true;
    }
    return false;
}

/// Stored keys (a metric's "training.acwr", an integration's "garmin") in what a person reads at
/// the stop, but where a page is given that form (kKeysShownAsTheyAre).
QStringList keysShownRaw(const QString &stop, const QList<Shown> &shown);

/// One place of the program a user reaches, and how to get there: a main page, or a window
/// opened over the sessions page.
struct Stop
{
    QString name;
    int page;
    bool sessionDetails = false;
    /// The controls of the page that lead on (a page pushed over it), pressed in turn, by object
    /// name.
    QList<const char *> press {};
    /// The control that leads back when done, by object name.
    const char *leave = nullptr;
    /// Controls that put the page back as it was once its windows are closed (a mode left on).
    QList<const char *> restore {};
    /// The newest session on the sessions page's workbench (its graph and map).
    bool workbench = false;
    /// A details window opened over the page the program's way, as its lists and menus do.
    enum class Details {
        none,
        sleep,
        activity,
        schedule,
        link,
        linked,
        addThreshold,
        thresholdLines,
        manualInput,
        customMetricList,
        myRoutes,
        scriptFails,
        scriptRuns,
        palette,
        savedView,
        importDashboard,
        toolApproval,
        dayTooltip,
        graphSelection,
        refusedTagDelete,
        badExpression,
        scriptNameError,
        importFinished,
        importEveryKindTwice,
        powerZones,
        lowestSelect
    } details
        = Details::none;
    /// The home page shows this dashboard, by name.
    QString dashboard {};
    /// What the last press opens from a worker, by object name: shown before the texts are read.
    const char *waitFor = nullptr;
    /// The text field (or the field in the control) by object name whose context menu is opened.
    const char *contextMenu = nullptr;
    /// The editor of the dashboard's first tile of this kind, opened from the tile's menu in
    /// the dashboard's edit mode.
    std::optional<WidgetView> editTile {};
    /// Every tab of the open dialogs is chosen in turn and read.
    bool everyTab = false;
    /// The open metric picker's first metric highlighted, so its description shows.
    bool describeMetric = false;
    /// The last press opens a file chooser; it must not hold up the window while it is open.
    bool chooser = false;
};

/// Pages whose texts are not all in the catalogue yet. The check still visits them and expects
/// them to fail, so a page that has been finished must leave this list.
const QStringList kPagesNotYetInFinnish {};

/// What a user reaches that this check does not open yet, so its texts are unchecked.
const QStringList kNotCheckedYet {};

/// The premade dashboards the home page shows, named as the new-dashboard dialog names them for
/// a Finnish user.
QString premadeName(const QString &templateId)
{
    return premadeTemplateDisplayName(templateId, QStringLiteral("fi"));
}

/// A dashboard of the kinds of tile the premade ones lack, named as a Finnish user names it.
QString tileKindsName()
{
    return lookupAppLocalizations(QStringLiteral("fi"))(l10n::weKindClockGraph);
}

/// A premade dashboard made while the interface spoke English; its name reads the same in both
/// languages.
QString englishMadeName()
{
    return QStringLiteral("8 h");
}

/// The editor of a tile of the dashboard, as its menu in edit mode opens it.
Stop tileEditor(const char *name, const QString &dashboard, WidgetView kind)
{
    return {.name = QString::fromLatin1(name),
        .page = page::home,
        .restore = {"edit_dashboard_button"},
        .dashboard = dashboard,
        .editTile = kind};
}

const Stop kStops[] = {
    {QStringLiteral("shell"), page::home},
    {QStringLiteral("running dashboard"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::none, premadeName(kPremadeRunning)},
    {QStringLiteral("cycling dashboard"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::none, premadeName(kPremadeCycling)},
    {QStringLiteral("sleep dashboard"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::none, premadeName(kPremadeSleep)},
    {.name = QStringLiteral("add widget"),
        .page = page::home,
        .press = {"edit_dashboard_button", "add_widget_button"},
        .restore = {"edit_dashboard_button"},
        .everyTab = true},
    {.name = QStringLiteral("new dashboard"),
        .page = page::home,
        .press = {"create_dashboard_button"},
        .everyTab = true},
    // Made while the interface spoke English, shown in Finnish.
    {.name = QStringLiteral("english-made dashboard"),
        .page = page::home,
        .dashboard = englishMadeName()},
    {QStringLiteral("sessions"), page::sessionExplorer},
    {QStringLiteral("sleep"), page::sleepExplorer},
    {QStringLiteral("sleep details"), page::sleepExplorer, false, {}, nullptr, {}, false,
        Stop::Details::sleep},
    {QStringLiteral("activity details"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::activity},
    {QStringLiteral("metrics"), page::metrics},
    {QStringLiteral("time range"), page::metrics, false, {"date_button"}},
    {QStringLiteral("metrics view choices"), page::metrics, false, {}, nullptr, {}, false,
        Stop::Details::savedView},
    {QStringLiteral("planning"), page::planning},
    {QStringLiteral("planning settings"), page::planning, false, {"planning_settings"}},
    // A day's tooltip, made when the pointer rests on the day.
    {QStringLiteral("planning day tooltip"), page::planning, false, {}, nullptr, {}, false,
        Stop::Details::dayTooltip},
    {QStringLiteral("planning week"), page::planning, false, {"calendar_week_button"}, nullptr,
        {"calendar_month_button"}},
    {QStringLiteral("schedule dialog"), page::planning, false, {}, nullptr, {}, false,
        Stop::Details::schedule},
    {QStringLiteral("link dialog"), page::planning, false, {}, nullptr, {}, false,
        Stop::Details::link},
    {QStringLiteral("linked session dialog"), page::planning, false, {}, nullptr, {}, false,
        Stop::Details::linked},
    {QStringLiteral("template editor"), page::planning, false, {"planning_new_template"},
        "template_editor_back"},
    // A phase with a sub-phase shows the phase editor's details, repeat condition and list.
    {QStringLiteral("phase editor"), page::planning, false,
        {"planning_new_template", "add_first_phase", "phase_add_sub"}, "template_editor_back"},
    // The editor's assistant pane, its header and hint.
    {QStringLiteral("template assistant"), page::planning, false,
        {"planning_new_template", "template_editor_assistant"}, "template_editor_back"},
    {QStringLiteral("integrations"), page::integrations},
    {QStringLiteral("oura"), page::integrations, false, {"integration_tile_oura"},
        "integration_info_close"},
    {QStringLiteral("polar"), page::integrations, false, {"integration_tile_polar"},
        "integration_info_close"},
    {QStringLiteral("garmin"), page::integrations, false, {"integration_tile_garmin"},
        "integration_info_close"},
    {QStringLiteral("intervals"), page::integrations, false, {"integration_tile_intervals"},
        "integration_info_close"},
    {QStringLiteral("intervals connect"), page::integrations, false,
        {"integration_tile_intervals", "intervals_connect_account"}, nullptr,
        {"integration_info_close"}},
    // The account exports' import dialogs, over their pages.
    {QStringLiteral("polar import history"), page::integrations, false,
        {"integration_tile_polar", "integration_import_history"}, nullptr,
        {"integration_info_close"}},
    {QStringLiteral("garmin import history"), page::integrations, false,
        {"integration_tile_garmin", "integration_import_history"}, nullptr,
        {"integration_info_close"}},
    {QStringLiteral("settings"), page::settings},
    {QStringLiteral("advanced settings"), page::settings, false, {"settings_advanced"}},
    {QStringLiteral("licenses"), page::settings, false, {"settings_licenses"}},
    {QStringLiteral("sign in"), page::settings, false, {"settings_sign_in"}},
    {QStringLiteral("sign up"), page::settings, false,
        {"settings_sign_in", "create_account_button"}},
    // Sent without an address or password: the form says what is missing. (The sign-in form
    // asks the service, which a stand-in scripted by an earlier test of the run may let in.)
    {QStringLiteral("sign up refused"), page::settings, false,
        {"settings_sign_in", "create_account_button", "register_submit_button"}},
    {QStringLiteral("custom metrics"), page::customMetrics},
    {QStringLiteral("manual input"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::manualInput},
    {QStringLiteral("custom metric list"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::customMetricList},
    {QStringLiteral("custom metric editor"), page::customMetrics, false,
        {"custom_metrics_add_empty"}, nullptr, {"custom_metrics_form_close"}},
    // A calculation whose expression does not read, saved: the parser's reason shows.
    {QStringLiteral("custom metric bad expression"), page::customMetrics, false,
        {"custom_metrics_add_empty"}, nullptr, {"custom_metrics_form_close"}, false,
        Stop::Details::badExpression},
    {QStringLiteral("tags"), page::tags},
    {QStringLiteral("assign tags"), page::tags, false, {"settings_tags_assign"}},
    // A tag whose delete the store refuses: the error toast.
    {QStringLiteral("refused tag delete"), page::tags, false, {}, nullptr, {}, false,
        Stop::Details::refusedTagDelete},
    {QStringLiteral("add tag"), page::tags, false, {"settings_tags_add"}, nullptr,
        {"add_tag_cancel"}},
    {QStringLiteral("scripts"), page::customScripts},
    // A test run that does not compile and one that prints and returns a map.
    {QStringLiteral("script that fails to compile"), page::customScripts, false, {}, nullptr, {},
        false, Stop::Details::scriptFails},
    {QStringLiteral("script that runs"), page::customScripts, false, {}, nullptr, {}, false,
        Stop::Details::scriptRuns},
    {QStringLiteral("palette with a query"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::palette},
    {QStringLiteral("assistant"), page::assistant},
    // A stand-in reply that asks to run a query: the approval card, open to its parameters.
    {QStringLiteral("tool approval"), page::assistant, false, {}, nullptr, {}, false,
        Stop::Details::toolApproval},
    {QStringLiteral("session details"), page::sessionExplorer, true},
    {QStringLiteral("quick trim"), page::sessionExplorer, true, {"action_trim"}},
    // A stretch of the session's graph selected: its bar of actions shows.
    {QStringLiteral("graph selection"), page::sessionExplorer, true, {}, nullptr, {}, false,
        Stop::Details::graphSelection},
    {QStringLiteral("add threshold line"), page::sessionExplorer, true, {}, nullptr, {}, false,
        Stop::Details::addThreshold},
    {QStringLiteral("threshold lines"), page::sessionExplorer, true, {}, nullptr, {}, false,
        Stop::Details::thresholdLines},
    {QStringLiteral("workbench"), page::sessionExplorer, false, {}, nullptr, {}, true},
    // The saved route, its page and "Save as My Route" of a session that has no route yet.
    {QStringLiteral("my routes"), page::sessionExplorer, false, {}, nullptr, {}, false,
        Stop::Details::myRoutes},
    {QStringLiteral("route page"), page::sessionExplorer, false, {"openRouteButton"}, nullptr, {},
        false, Stop::Details::myRoutes},
    {QStringLiteral("save as route"), page::sessionExplorer, true, {"action_save_route"}},
    // Over the program's own earlier backup in the iCloud folder: iCloud Drive asks which data to
    // keep, and the backup's side opens the restore dialog.
    {.name = QStringLiteral("storage switch"),
        .page = page::settings,
        .press = {"settings_storage_icloud"},
        .waitFor = "storage_transition_use_backup"},
    {.name = QStringLiteral("backup restore"),
        .page = page::settings,
        .press = {"settings_storage_icloud", "storage_transition_use_backup"},
        .waitFor = "restore_confirm"},
    // Qt's own texts: a text field's and a text box's context menu, and the file chooser.
    {.name = QStringLiteral("text field menu"),
        .page = page::home,
        .press = {"create_dashboard_button"},
        .contextMenu = "dashboard_name_field"},
    {.name = QStringLiteral("text box menu"),
        .page = page::home,
        .details = Stop::Details::importDashboard,
        .contextMenu = "import_json_text"},
    {.name = QStringLiteral("file chooser"),
        .page = page::home,
        .press = {"select_file_button"},
        .details = Stop::Details::importDashboard},
    // The account export's file chooser, as the import dialog's select button opens it.
    {.name = QStringLiteral("garmin import chooser"),
        .page = page::integrations,
        .press = {"integration_tile_garmin", "integration_import_history", "garmin_import_select"},
        .restore = {"integration_info_close"},
        .chooser = true},
    // The editors of the tiles, each kind's from its tile.
    {.name = QStringLiteral("tile kinds dashboard"),
        .page = page::home,
        .dashboard = tileKindsName()},
    tileEditor("clock graph editor", tileKindsName(), WidgetView::clockGraph),
    tileEditor("calendar editor", tileKindsName(), WidgetView::basicCalendar),
    // A kind without settings of its own says so.
    tileEditor("load tile editor", tileKindsName(), WidgetView::performanceManagement),
    // The editors' filters in their visual form.
    {.name = QStringLiteral("visual filter editor"),
        .page = page::home,
        .press = {"filter_input_mode"},
        .restore = {"edit_dashboard_button"},
        .dashboard = tileKindsName(),
        .editTile = WidgetView::clockGraph},
    tileEditor("graph editor", premadeName(kPremadeCycling), WidgetView::chart),
    // The graph editor's metric picker, its first metric's description in the pane beside.
    {.name = QStringLiteral("metric description"),
        .page = page::home,
        .press = {"metric_picker_trigger"},
        .restore = {"edit_dashboard_button"},
        .dashboard = premadeName(kPremadeCycling),
        .editTile = WidgetView::chart,
        .describeMetric = true},
    tileEditor("value editor", premadeName(kPremadeCycling), WidgetView::statCard),
    tileEditor("goal editor", premadeName(kPremadeRunning), WidgetView::progressBar),
    tileEditor("table editor", premadeName(kPremadeRunning), WidgetView::table),
    tileEditor("map editor", premadeName(kPremadeRunning), WidgetView::sessionMap),
    // Last, so that the next visit of the home page shows the sleep dashboard as before.
    tileEditor(
        "progress calendar editor", premadeName(kPremadeSleep), WidgetView::progressCalendar),
};

class FinnishEverywhere : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        AppCompositionTest::TearDown();
    }

    /// Opens the stop and returns what the window and its open windows show.
    QList<Shown> visit(const Stop &stop)
    {
        EXPECT_NE(showPage(stop.page), nullptr) << stop.name.toStdString();
        if (!stop.dashboard.isEmpty())
            showDashboard(stop.dashboard);
        if (stop.editTile)
            openTileEditor(*stop.editTile);
        if (stop.details == Stop::Details::schedule)
            openScheduling();
        if (stop.details == Stop::Details::link)
            openLinking(kPlannedToLink);
        if (stop.details == Stop::Details::linked)
            openLinking(kPlannedLinked);
        if (stop.sessionDetails)
            openNewestSessionDetails();
        if (stop.workbench)
            putNewestOnTheWorkbench();
        // As a day's menu and the command palette open them.
        if (stop.details == Stop::Details::manualInput)
            if (auto hook = service<CustomMetricManualInputHook>())
                hook->show(window(), DateTime::nowLocal());
        if (stop.details == Stop::Details::customMetricList)
            if (auto hook = service<CustomMetricListDialogHook>())
                hook->open(window());
        if (stop.details == Stop::Details::addThreshold
            || stop.details == Stop::Details::thresholdLines)
            openThresholds(stop.details == Stop::Details::addThreshold);
        if (stop.details == Stop::Details::sleep)
            openNightDetails();
        if (stop.details == Stop::Details::activity)
            openActivityDetails();
        if (stop.details == Stop::Details::myRoutes)
            showMyRoutes(true);
        if (stop.details == Stop::Details::scriptFails || stop.details == Stop::Details::scriptRuns)
            runScript(stop.details == Stop::Details::scriptRuns);
        if (stop.details == Stop::Details::palette)
            openPaletteWithQuery();
        if (stop.details == Stop::Details::savedView)
            saveMetricsView();
        // As the dashboard menu's import opens it.
        if (stop.details == Stop::Details::importDashboard)
            ImportDashboardDialog::show(window(), [](ImportedDashboards) {});
        if (stop.details == Stop::Details::toolApproval)
            askForApproval();
        if (stop.details == Stop::Details::graphSelection)
            selectOnTheGraph();
        QList<Shown> heldUp;
        if (stop.details == Stop::Details::refusedTagDelete)
            heldUp += deleteATagTheStoreKeeps();
        if (stop.details == Stop::Details::scriptNameError)
            nameTheScriptWrongly();
        for (const char *control : stop.press) {
            if (stop.chooser && control == stop.press.back())
                heldUp = pressOpeningAChooser(stop, control);
            else
                pressControl(control);
        }
        if (stop.chooser && heldUp.isEmpty())
            waitForTheChoosersList();
        if (stop.describeMetric)
            describeTheFirstMetric();
        if (stop.details == Stop::Details::badExpression)
            saveABadExpression();
        if (stop.details == Stop::Details::importFinished)
            importAnExportWithNothingNew();
        if (stop.details == Stop::Details::importEveryKindTwice) {
            importAnExportWithNothingNew(true);
            importAnExportWithNothingNew(true);
        }
        if (stop.waitFor) {
            EXPECT_TRUE(waitUntil([&] { return shownControl(stop.waitFor) != nullptr; }, 20000))
                << stop.waitFor << " did not show";
        }
        if (stop.contextMenu)
            openContextMenu(stop.contextMenu);
        // Pages fill in from workers and paced turns: looked at once the window is quiet, as a
        // person would, however busy the machine.
        waitUntilQuiet();
        if (stop.details == Stop::Details::dayTooltip)
            restOnADay();
        if (stop.details == Stop::Details::lowestSelect)
            openTheLowestSelect();
        if (stop.details == Stop::Details::powerZones)
            scrollToThePowerZones();
        QList<Shown> shown = shownNow(stop.name) + heldUp;
        if (stop.everyTab)
            shown += everyOtherTab(stop.name);
        if (stop.details == Stop::Details::dayTooltip)
            QToolTip::hideText();
        if (stop.details == Stop::Details::refusedTagDelete)
            forgetTheKeptTag();
        if (stop.leave)
            pressControl(stop.leave);
        if (stop.details == Stop::Details::toolApproval)
            rejectTheCall();
        if (CommandDialog *palette = openCommandDialog()) {
            QTest::keyClick(palette->searchField(), Qt::Key_Escape);
            waitUntil([] { return !isCommandPaletteOpen(); }, 5000);
        }
        if (stop.workbench)
            if (auto *explorer = window()->findChild<SessionExplorerPageWithDrawer *>())
                explorer->state()->clearWorkbench();
        closeWindows();
        if (stop.details == Stop::Details::myRoutes)
            showMyRoutes(false);
        for (const char *control : stop.restore)
            pressControl(control);
        return shown;
    }

    /// Presses the control that opens a file chooser. A chooser that holds up the window (its own
    /// event loop until it closes) is a fault: it is read and closed from within, and its texts
    /// are returned; a chooser that leaves the window running is read as the stop's.
    QList<Shown> pressOpeningAChooser(const Stop &stop, const char *control)
    {
        QList<Shown> heldUp;
        bool pressing = true;
        // Held up: the chooser runs an event loop of its own inside the press.
        const int level = QThread::currentThread()->loopLevel();
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!pressing || QThread::currentThread()->loopLevel() <= level)
                return;
            if (QFileDialog *chooser = shownChooserWithItsList(); chooser && heldUp.isEmpty()) {
                collectTexts(heldUp, chooser);
                chooser->reject();
            } else if (QFileDialog *next = shownChooser(); next && !heldUp.isEmpty()) {
                // The one after it (a folder once the file is cancelled) goes the same way.
                next->reject();
            }
        });
        watch.start();
        pressControl(control);
        pressing = false;
        watch.stop();
        EXPECT_TRUE(heldUp.isEmpty())
            << stop.name.toStdString() << ": the file chooser holds up the window while it is open";
        return heldUp;
    }

    static QFileDialog *shownChooser()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *chooser = qobject_cast<QFileDialog *>(top); chooser && chooser->isVisible())
                return chooser;
        return nullptr;
    }

    /// A shown file chooser whose list has its files' dates in.
    static QFileDialog *shownChooserWithItsList()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *chooser = qobject_cast<QFileDialog *>(top);
            if (!chooser || !chooser->isVisible())
                continue;
            for (QTreeView *files : chooser->findChildren<QTreeView *>()) {
                QAbstractItemModel *list = files->model();
                const QModelIndex root = files->rootIndex();
                if (list && list->rowCount(root) > 0
                    && !list->index(0, 3, root).data().toString().isEmpty())
                    return chooser;
            }
        }
        return nullptr;
    }

    void waitForTheChoosersList()
    {
        ASSERT_TRUE(waitUntil([] { return shownChooserWithItsList() != nullptr; }, 20000))
            << "no file chooser with its list shows";
    }

    /// A tag type the user made, whose delete the store refuses: the delete button pressed, and
    /// the error toast read as soon as it shows (it goes by itself).
    QList<Shown> deleteATagTheStoreKeeps()
    {
        QList<Shown> toast;
        auto db = service<VelmoraDatabase>();
        EXPECT_NE(db, nullptr);
        if (!db)
            return toast;
        // The tile shows the type's name, its code and its integration as they are stored.
        storedNames().insert(QStringLiteral("Mäkitreeni"));
        storedNames().insert(QStringLiteral("makitreeni"));
        storedNames().insert(QStringLiteral("velmora"));
        EXPECT_TRUE(insertAbstractTag(*db,
            AbstractTag {QStringLiteral("kept_tag"), QStringLiteral("makitreeni"),
                QStringLiteral("Mäkitreeni"), QStringLiteral("velmora"),
                QStringLiteral("#ff336699")}));
        EXPECT_TRUE(db->execute(QStringLiteral("CREATE TRIGGER keep_tag BEFORE DELETE ON "
                                               "abstract_tags BEGIN SELECT RAISE(ABORT, "
                                               "'kept'); END")));
        pressControl("tag_list_delete");
        QWidget *shown = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (shown = shownControl("VelmoraToast")) != nullptr; }))
            << "the refused delete showed no toast";
        if (shown)
            collectTexts(toast, shown);
        return toast;
    }

    void forgetTheKeptTag()
    {
        auto db = service<VelmoraDatabase>();
        ASSERT_NE(db, nullptr);
        ASSERT_TRUE(db->execute(QStringLiteral("DROP TRIGGER keep_tag")));
        ASSERT_TRUE(deleteAbstractTag(*db, QStringLiteral("kept_tag")));
        if (auto toaster = service<VelmoraToaster>())
            toaster->dismiss();
    }

    /// The open metric editor given a name and an expression that stops short, then saved.
    void saveABadExpression()
    {
        auto *name = qobject_cast<VelmoraTextField *>(shownControl("custom_metric_name"));
        auto *expression
            = qobject_cast<VelmoraTextField *>(shownControl("custom_metric_expression"));
        ASSERT_NE(name, nullptr) << "no metric editor is open";
        ASSERT_NE(expression, nullptr) << "the editor has no expression field";
        // Typed, as a user types them.
        ASSERT_NE(name->lineEdit(), nullptr);
        QTest::keyClicks(name->lineEdit(), QStringLiteral("kuorma2"));
        QWidget *box = expression->plainTextEdit()
            ? static_cast<QWidget *>(expression->plainTextEdit())
            : expression->lineEdit();
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, QStringLiteral("1 +"));
        settle();
        pressControl("custom_metric_save");
        ASSERT_TRUE(waitUntil([&] {
            auto *field
                = qobject_cast<VelmoraTextField *>(shownControl("custom_metric_expression"));
            return field && !field->errorText().isEmpty();
        })) << "the expression's error did not show";
    }

    /// The open metric picker's first metric highlighted, as the arrow key highlights it.
    void describeTheFirstMetric()
    {
        QWidget *search = shownControl("metric_picker_search");
        ASSERT_NE(search, nullptr) << "no metric picker is open";
        auto *field = qobject_cast<VelmoraDenseTextField *>(search);
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field->editor(), Qt::Key_Down);
        ASSERT_TRUE(waitUntil([] {
            auto *pane = qobject_cast<QLabel *>(shownControl("metric_picker_description"));
            return pane && !pane->text().isEmpty();
        })) << "no metric's description shows";
    }

    /// The pointer rested on a day of the planning calendar, away from its sessions: the
    /// calendar's tooltip for the day shows.
    void restOnADay()
    {
        MonthDayWidget *day = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (auto *d : window()->findChildren<MonthDayWidget *>())
                if (!day && d->isVisible() && d->height() > 20)
                    day = d;
            return day != nullptr;
        })) << "no day of the calendar is shown";
        const QPoint at(day->width() - 3, day->height() - 3);
        QHelpEvent hover(QEvent::ToolTip, at, day->mapToGlobal(at));
        QCoreApplication::sendEvent(day, &hover);
        ASSERT_TRUE(waitUntil([] { return QToolTip::isVisible(); })) << "no tooltip over the day";
    }

    /// A stretch of the newest session's graph selected, as a drag selects it.
    void selectOnTheGraph()
    {
        TrainingMultiValueGraph *graph = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                graph = window()->findChild<TrainingMultiValueGraph *>();
                return graph && graph->isVisible() && graph->rows() && graph->rows()->size() > 10;
            },
            30000))
            << "the session's graph is not shown";
        SessionSelectionNotifier *selection = nullptr;
        for (auto *s : window()->findChildren<SessionSelectionNotifier *>())
            selection = s;
        ASSERT_NE(selection, nullptr);
        const auto &rows = *graph->rows();
        selection->startSelection(rows[rows.size() / 4].timestamp);
        selection->updateSelection(rows[rows.size() / 2].timestamp);
        selection->endSelection();
        ASSERT_TRUE(waitUntil([&] { return graph->actionBar()->isVisible(); }))
            << "the selection's actions did not show";
        settle();
    }

    /// Every tab but the first of the open dialogs chosen in turn, read, and the first chosen
    /// again: the tab bars, and the widget editor's two segments.
    QList<Shown> everyOtherTab(const QString &name)
    {
        QList<Shown> shown;
        QList<QTabBar *> bars;
        for (ModalOverlay *overlay : window()->findChildren<ModalOverlay *>())
            if (!overlay->isClosed())
                for (QTabBar *bar : overlay->findChildren<QTabBar *>())
                    if (bar->isVisible())
                        bars << bar;
        for (QTabBar *bar : bars) {
            for (int i = 1; i < bar->count(); ++i) {
                bar->setCurrentIndex(i);
                settle();
                shown += shownNow(QStringLiteral("%1 tab %2").arg(name).arg(i));
            }
            bar->setCurrentIndex(0);
        }
        if (QWidget *chat = shownControl("widget_editor_tab_1")) {
            QTest::mouseClick(chat, Qt::LeftButton, {}, chat->rect().center());
            settle();
            shown += shownNow(name + QStringLiteral(" chat"));
            if (QWidget *manual = shownControl("widget_editor_tab_0"))
                QTest::mouseClick(manual, Qt::LeftButton, {}, manual->rect().center());
            settle();
        }
        return shown;
    }

    /// The sessions page's My Routes tab with the saved route in its list, or the sessions again.
    void showMyRoutes(bool routes)
    {
        auto tabs = service<ExplorerTabController>();
        ASSERT_NE(tabs, nullptr);
        routes ? tabs->switchToMyRoutes() : tabs->switchToSessions();
        if (routes) {
            ASSERT_TRUE(waitUntil([&] {
                return visibleWidget(QStringLiteral("openRouteButton")) != nullptr;
            })) << "My Routes shows no route";
        }
        settle();
    }

    /// The day before the newest session saved as a route, as "Save as My Route" saves it; its
    /// name of numbers and units reads the same in both languages.
    void saveRoute()
    {
        auto db = service<VelmoraDatabase>();
        auto rows = db->select(QStringLiteral(
            "SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1 OFFSET 1"));
        ASSERT_TRUE(rows.isSuccess() && !rows.value().isEmpty());
        auto session = service<TrainingSessionRepository>()->getById(
            rows.value().front().value(u"id").toString(), true);
        ASSERT_TRUE(session.isSuccess() && session.value());
        auto samples = service<DuckDBService>();
        ASSERT_NE(samples, nullptr);
        ASSERT_TRUE(saveRouteFromSession(*db, *samples, QStringLiteral("5 km"), *session.value())
                        .isSuccess());
    }

    /// A test run of the scripts page's editor against the newest run: one that does not
    /// compile, or one that prints a line and returns a map of numbers.
    void runScript(bool runs)
    {
        auto *page = window()->findChild<SettingsCustomScriptsPage *>();
        ASSERT_NE(page, nullptr);
        CustomScriptTextField *editor = page->editor();
        if (!editor->selectedSession()) {
            TrainingSessionSimpleSearchWidget *search = editor->sessionSearch();
            search->performSearch(QStringLiteral("run"));
            ASSERT_TRUE(waitUntil(
                [&] { return !search->isSearching() && !search->results().empty(); }, 20000));
            search->selectResult(0);
            ASSERT_TRUE(waitUntil([&] { return editor->selectedSession().has_value(); }));
        }
        editor->editName(QStringLiteral("talks"));
        editor->setCode(runs ? QStringLiteral("dynamic talks(Map<String, dynamic> session) {\n"
                                              "  print(42);\n"
                                              "  return {'1': 2};\n"
                                              "}\n")
                             : QStringLiteral("dynamic talks(Map<String, dynamic> session) {\n"
                                              "  return {'1': 1 +};\n"
                                              "}\n"));
        settle();
        QTest::mouseClick(editor->runButton(), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return !editor->isExecuting() && editor->lastResult(); }, 20000))
            << "the test run did not end";
        ASSERT_EQ(editor->lastResult()->errors.isEmpty(), runs)
            << editor->lastResult()->errors.join(u',').toStdString();
        settle();
    }

    /// The palette from the top bar's search box, a query typed and the stores' hits shown.
    void openPaletteWithQuery()
    {
        QTest::mouseClick(navigation()->topBar()->searchBox(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] {
            return openCommandDialog() && openCommandDialog()->isVisible();
        })) << "no palette";
        CommandDialog *palette = openCommandDialog();
        QSignalSpy shown(palette, &CommandDialog::searchShown);
        QTest::keyClicks(palette->searchField(), QStringLiteral("run"));
        ASSERT_TRUE(waitUntil([&] { return shown.count() > 0; }, 20000));
        settle();
    }

    static inline const QString kAssistantResult
        = QStringLiteral("/api/agentic/tool-result/fi-session-1");
    static inline const QString kCallId = QStringLiteral("fi1");

    /// The assistant service's stand-in: a session, and a turn that asks to run a query and
    /// ends once the call is decided.
    static void standInAssistant()
    {
        FakeBackend &server = backend();
        server.on("POST", QStringLiteral("/api/v2/chat/session/start"),
            FakeResponse::json(200, R"({"session_id":"fi-session-1","message":"started"})"));
        // After a restart the stored conversation takes its session up again.
        server.on("POST", QStringLiteral("/api/agentic/chat/session/hydrate"),
            FakeResponse::json(200, R"({"session_id":"fi-session-1","message":"ok"})"));
        server.on("POST", kAssistantResult, FakeResponse::json(200, "{}"));
        server.on("POST", QStringLiteral("/api/agentic/chat/stream"),
            FakeResponse::scriptedEventStream([&server](const ChunkWriter &write) {
                write("data: {\"type\":\"assistant_message_start\"}\n\n");
                write("data: {\"type\":\"tool_instruction\",\"tool\":\"velmora_query\","
                      "\"tool_call_id\":\"fi1\",\"arguments\":{\"metrics\":[\"training."
                      "distance\"],\"dateRange\":{\"type\":\"pastRolling7days\"},"
                      "\"rollupType\":\"sum\",\"limit\":10}}\n\n");
                if (!server.waitForRequests(kAssistantResult, 1, std::chrono::seconds(60)))
                    return false;
                return write("data: {\"type\":\"done\"}\n\n");
            }));
    }

    ToolCallApprovalWidget *shownApprovalCard()
    {
        for (ToolCallApprovalWidget *card : window()->findChildren<ToolCallApprovalWidget *>())
            if (card->isVisible())
                return card;
        return nullptr;
    }

    /// A question sent from the assistant's page; the stand-in's call waits on the card.
    void askForApproval()
    {
        auto *chat = window()->findChild<AgentChatApp *>();
        ASSERT_TRUE(chat && chat->page());
        backend().clearRequests();
        // A question of numbers reads the same in both languages.
        chat->page()->sendMessage(QStringLiteral("42"));
        ASSERT_TRUE(waitUntil([&] { return shownApprovalCard() != nullptr; }, 20000))
            << "no approval card";
        shownApprovalCard()->toggleExpanded(kCallId);
        settle();
    }

    /// The call turned down, so the turn ends before the next stop.
    void rejectTheCall()
    {
        ToolCallApprovalWidget *card = shownApprovalCard();
        ASSERT_NE(card, nullptr);
        card->startRejecting(kCallId);
        card->confirmReject(kCallId);
        auto *chat = window()->findChild<AgentChatApp *>();
        ASSERT_TRUE(waitUntil(
            [&] { return !shownApprovalCard() && !chat->notifier()->state().isLoading; }, 20000))
            << "the turn did not end";
        settle();
    }

    /// A saved view, so the metrics page offers its view choices; named by a year, which
    /// reads the same in both languages.
    void saveMetricsView()
    {
        auto *page = window()->findChild<MetricsPage *>();
        ASSERT_NE(page, nullptr);
        MetricsPageController &c = *page->controller();
        if (!c.savedViews().empty())
            return;
        bool saved = false;
        c.saveCurrentView(
            QStringLiteral("2025"), [&](const VoidResult &r) { saved = r.isSuccess(); });
        ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
        settle();
    }

    static inline const QString kPlannedToLink = QStringLiteral("planned-to-link");
    static inline const QString kPlannedLinked = QStringLiteral("planned-linked");

    /// A workout template, planned on the days of the two newest sessions: once open to a link,
    /// once linked to the session of its day.
    void planWorkouts()
    {
        auto state = service<PlanningState>();
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
        TrainingSessionTemplate workout;
        // A name of numbers and units reads the same in both languages.
        workout.title = QStringLiteral("10 km");
        workout.workoutType = WorkoutType::run;
        workout.totalTimePlanned = 1;
        workout.distancePlanned = 10000;
        std::optional<bool> saved;
        state->saveTemplate(workout, [&](bool ok) { saved = ok; });
        ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
        ASSERT_TRUE(waitUntil([&] { return !state->templates().empty(); }));
        m_template = state->templates().front();

        auto db = service<VelmoraDatabase>();
        auto newest = db->select(QStringLiteral(
            "SELECT id, start_time FROM training_sessions ORDER BY start_time DESC LIMIT 2"));
        ASSERT_TRUE(newest.isSuccess() && newest.value().size() == 2);
        auto store = service<AbstractPlannedTrainingSessionRepository>();
        ASSERT_NE(store, nullptr);
        const auto plan = [&](const QString &id, const ValueMap &session) {
            PlannedTrainingSession s;
            s.id = id;
            s.templateId = m_template.id;
            s.scheduledDate = DateTime::fromSecondsSinceEpoch(session.value(u"start_time").toInt());
            s.createdDate = DateTime::nowLocal();
            ASSERT_TRUE(store->savePlannedSession(s).isSuccess());
        };
        plan(kPlannedToLink, newest.value()[0]);
        plan(kPlannedLinked, newest.value()[1]);
        ASSERT_TRUE(waitUntil([&] { return state->plannedSessions().size() >= 2; }));
        std::optional<bool> linked;
        state->createManualLink(kPlannedLinked, newest.value()[1].value(u"id").toString(),
            QStringLiteral("10 km"), [&](bool ok) { linked = ok; });
        ASSERT_TRUE(waitUntil([&] { return linked.has_value(); }));
        ASSERT_TRUE(*linked);
    }

    MultiLevelCalendarWidget *planningCalendar()
    {
        auto *page = window()->findChild<PlanningPage *>();
        return page ? page->calendar() : nullptr;
    }

    /// The session graph's threshold dialog or its list of lines, as the graph's menu opens them.
    void openThresholds(bool add)
    {
        TrainingMultiValueGraph *graph = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            graph = window()->findChild<TrainingMultiValueGraph *>();
            return graph && graph->isVisible();
        })) << "the session's graph is not shown";
        add ? graph->showAddThresholdDialog() : graph->showThresholdsPanel();
        settle();
    }

    /// The scheduling dialog, as a template dropped on a day opens it.
    void openScheduling()
    {
        MultiLevelCalendarWidget *calendar = planningCalendar();
        ASSERT_NE(calendar, nullptr);
        calendar->context()->openScheduling(calendar,
            DateTime::fromLocalDate(QDate::currentDate().addDays(2), QTime(7, 30)), m_template);
        ASSERT_TRUE(waitUntil([&] {
            auto *dialog = window()->findChild<TemplateAssignmentContent *>();
            return dialog && dialog->isVisible();
        })) << "the scheduling dialog did not open";
    }

    /// The link dialog of a planned session, as its menu opens it.
    void openLinking(const QString &plannedId)
    {
        MultiLevelCalendarWidget *calendar = planningCalendar();
        ASSERT_NE(calendar, nullptr);
        auto state = service<PlanningState>();
        std::optional<PlannedTrainingSession> planned;
        for (const PlannedTrainingSession &s : state->plannedSessions())
            if (s.id == plannedId)
                planned = s;
        ASSERT_TRUE(planned);
        showManualSessionLinkingDialog(
            calendar, *planned, calendar->context()->services().dialogs, [] {});
        ManualSessionLinkingContent *dialog = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                dialog = window()->findChild<ManualSessionLinkingContent *>();
                return dialog && dialog->isVisible() && !dialog->isLoading();
            },
            20000))
            << "the link dialog did not open";
    }

    /// The premade dashboards, added as the new-dashboard dialog adds them for a Finnish user.
    void addPremadeDashboards()
    {
        auto home = service<HomePageController>();
        ASSERT_NE(home, nullptr);
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT DISTINCT integration FROM training_sessions"));
        ASSERT_TRUE(rows.isSuccess() && !rows.value().isEmpty());
        // Their tiles' titles are written as they are made: in Finnish, as a Finnish user
        // making them gets them.
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
        const auto premade = getPremadeDashboards(
            rows.value().first().value(u"integration").toString(), QStringLiteral("polar"));
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        ASSERT_EQ(premade.size(), size_t(3));
        // And the sleep one as an English-speaking user makes it.
        const auto english = getPremadeDashboards(
            rows.value().first().value(u"integration").toString(), QStringLiteral("polar"));
        bool done = false;
        home->addDashboards(
            {{premadeName(kPremadeRunning), premade[0].second},
                {premadeName(kPremadeCycling), premade[1].second},
                {premadeName(kPremadeSleep), premade[2].second}, {tileKindsName(), tileKinds()},
                {englishMadeName(), english[2].second}},
            [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    /// One tile of each kind the premade dashboards have none of, as the widget dialog makes
    /// them, titled in Finnish; the calendar in each of its views.
    static std::vector<VelmoraWidgetSpecV2> tileKinds()
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
        std::vector<VelmoraWidgetSpecV2> tiles;
        const auto add
            = [&](WidgetView view, int64_t x, int64_t y, WidgetPresentationPtr presentation = {}) {
                  VelmoraWidgetSpecV2 w = documentForView(
                      newDialogWidget(std::nullopt, std::nullopt, newUuidV4()), view);
                  WidgetLayout layout = w.layout();
                  layout.x = x;
                  layout.y = y;
                  layout.width = 4;
                  layout.height = 4;
                  tiles.push_back(w.copyWith({.title = widgetTypeDisplayName(view),
                      .layout = layout,
                      .presentation = presentation ? presentation : w.presentation()}));
              };
        const auto calendarIn = [](BasicCalendarViewMode mode) {
            auto p = std::make_shared<BasicCalendarPresentation>();
            p->viewMode = mode;
            return p;
        };
        add(WidgetView::clockGraph, 0, 0);
        add(WidgetView::basicCalendar, 4, 0);
        add(WidgetView::basicCalendar, 8, 0, calendarIn(BasicCalendarViewMode::week));
        add(WidgetView::basicCalendar, 0, 4, calendarIn(BasicCalendarViewMode::day));
        add(WidgetView::performanceManagement, 4, 4);
        add(WidgetView::recentSleep, 8, 4);
        add(WidgetView::readiness, 0, 8);
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        return tiles;
    }

    /// Opens the dashboard's edit mode and the editor of its first tile of the kind from the
    /// tile's menu.
    void openTileEditor(WidgetView kind)
    {
        pressControl("edit_dashboard_button");
        DashboardWidgetWithActionButtons *tile = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            tile = nullptr;
            for (auto *t : window()->findChildren<DashboardWidgetWithActionButtons *>())
                if (!tile && t->isVisible() && t->document().view() == kind)
                    tile = t;
            return tile && tile->actionButton()->isVisible();
        })) << "no tile of the kind in edit mode";
        QTest::mouseClick(
            tile->actionButton(), Qt::LeftButton, {}, tile->actionButton()->rect().center());
        settle();
        QWidget *edit = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *row : window()->findChildren<QWidget *>())
                if (row->isVisible() && row->property("menuLabel").toString() == tx(l10n::tileEdit))
                    edit = row;
            return edit != nullptr;
        })) << "the tile's menu has no edit entry";
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        ASSERT_TRUE(waitUntil([&] {
            auto *dialog = window()->findChild<AddEditWidgetDialog *>();
            return dialog && dialog->isVisible();
        })) << "the tile's editor did not open";
    }

    /// The dashboard on the home page, its tiles filled in and their charts painted.
    void showDashboard(const QString &name)
    {
        auto home = service<HomePageController>();
        ASSERT_NE(home, nullptr);
        bool done = false;
        home->switchToDashboard(name, false, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done && home->selectedDashboardName() == name; }));
        waitUntilQuiet();
        waitForChartPictures(window());
    }

    TrainingSessionTemplate m_template;
    /// What the last stop showed cut off at its right.
    QStringList m_cutOff;
    /// Whether every look also gathers what is clipped, into m_clipped.
    bool m_lookForClipping = false;
    QStringList m_clipped;

    /// The script's name is one its code does not declare: the name field shows its error.
    void nameTheScriptWrongly()
    {
        auto *page = window()->findChild<SettingsCustomScriptsPage *>();
        ASSERT_NE(page, nullptr);
        page->editor()->editName(QStringLiteral("undeclaredScriptName"));
        ASSERT_TRUE(waitUntil([&] {
            auto *field = page->findChild<KitTextInput *>(QStringLiteral("script_name"));
            return field && !field->errorText().isEmpty();
        })) << "the name field shows no error";
    }

    /// The open export import dialog run over an export folder with nothing new in it: its
    /// status line says so.
    void importAnExportWithNothingNew(bool everyKind = false)
    {
        const QString folder = homePath(QStringLiteral("export-with-nothing-new"));
        QDir().mkpath(folder);
        // Polar's profile alone, and Garmin's zones, which the athlete's settings then show.
        const QString wellness = folder + QStringLiteral("/DI_CONNECT/DI-Connect-Wellness");
        QDir().mkpath(wellness);
        const std::pair<QString, QByteArray> files[] = {
            {folder + QStringLiteral("/account-profile.json"), R"({"a": 1})"},
            {wellness + QStringLiteral("/user_heartRateZones.json"),
                R"([{"zone1Floor": 100, "zone2Floor": 120, "zone3Floor": 140, )"
                R"("zone4Floor": 160, "zone5Floor": 175, "maxHeartRateUsed": 191}])"},
            {wellness + QStringLiteral("/user_powerZones.json"),
                R"([{"sport": "CYCLING", "functionalThresholdPower": 265, "zone1Floor": 0, )"
                R"("zone2Floor": 138, "zone3Floor": 188, "zone4Floor": 225, "zone5Floor": 263, )"
                R"("zone6Floor": 300, "zone7Floor": 375}])"},
        };
        for (const auto &[path, bytes] : files) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // With every kind, Polar's sessions in both of its formats too: its second run then
        // lists them among what it found stored.
        const std::pair<QString, QByteArray> polarSessions[] = {
            {folder
                    + QStringLiteral("/training-session-2024-05-01-"
                                     "11111111-1111-4111-8111-111111111111.json"),
                R"({"startTime": "2024-05-01T07:00:00.000", "stopTime": "2024-05-01T07:30:00.000",
                "durationMillis": 1800000, "distanceMeters": 5000, "hrAvg": 140, "hrMax": 170,
                "exercises": [{"startTime": "2024-05-01T07:00:00.000",
                    "stopTime": "2024-05-01T07:30:00.000", "distanceMeters": 5000,
                    "sport": "RUNNING"}]})"},
            {folder
                    + QStringLiteral("/training-session-2024-05-02-"
                                     "22222222-2222-4222-8222-222222222222.json"),
                R"({"startTime": "2024-05-02T18:00:00", "stopTime": "2024-05-02T19:00:00",
                "duration": "PT1H", "distance": 30000, "exercises": [{
                    "startTime": "2024-05-02T18:00:00", "stopTime": "2024-05-02T19:00:00",
                    "distance": 30000, "sport": {"id": 2}}]})"},
            {folder + QStringLiteral("/sleep_result_2024.json"),
                R"([{"night": "2024-05-01", "evaluation": {"sleepType": "SLEEP"},
                "sleepResult": {"hypnogram": {"sleepStart": "2024-05-01T23:00:00",
                    "sleepEnd": "2024-05-02T07:00:00",
                    "sleepStateChanges": [{"offsetFromStart": "PT0S", "state": "NONREM2"}]}}}])"},
        };
        if (everyKind)
            for (const auto &[path, bytes] : polarSessions) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
            }
        // Every kind of data chosen, the zones too (a second run then finds them stored and
        // says so at length).
        if (everyKind)
            for (ExportImportController *c : {static_cast<ExportImportController *>(
                                                  service<GarminIntegrationInfoController>().get()),
                     static_cast<ExportImportController *>(
                         service<PolarIntegrationInfoController>().get())})
                if (c)
                    for (int i = 0; i < c->kindCount(); ++i)
                        c->setKind(i, true);
        const auto none = []() -> std::optional<QString> { return std::nullopt; };
        runTheOpenImport(none, [folder] { return std::optional(folder); });
    }

    /// Chooses the source through the open import dialog's select button (the pickers answer
    /// instead of the choosers), every date, and starts the run; returns once it has ended.
    void runTheOpenImport(const std::function<std::optional<QString>()> &zip,
        const std::function<std::optional<QString>()> &folder)
    {
        setPolarExportPickers(zip, folder);
        setGarminExportPickers(zip, folder);
        auto *content = shownControl("polar_history_import_dialog");
        ExportImportController *controller = nullptr;
        if (content)
            controller = service<PolarIntegrationInfoController>().get();
        else if ((content = shownControl("garmin_history_import_dialog")))
            controller = service<GarminIntegrationInfoController>().get();
        ASSERT_NE(content, nullptr) << "no import dialog is open";
        ASSERT_NE(controller, nullptr);
        auto *dialog = qobject_cast<ExportImportDialogContent *>(content);
        ASSERT_NE(dialog, nullptr);
        click(dialog->selectButton());
        if (!dialog->allDatesCheckbox()->isChecked())
            dialog->allDatesCheckbox()->click();
        settle();
        // This run's end, not an earlier one's left on the dialog.
        int ended = 0;
        QObject guard;
        QObject::connect(
            controller, &ExportImportController::importFinished, &guard, [&] { ++ended; });
        click(dialog->startButton());
        ASSERT_TRUE(waitUntil(
            [&] {
                return ended > 0 && dialog->closeButton()->isEnabled()
                    && dialog->progress()->isVisible();
            },
            60000))
            << "the import did not end";
        setPolarExportPickers({}, {});
        setGarminExportPickers({}, {});
    }

    /// The athlete's power zones scrolled into sight: the seven an export brought in.
    void scrollToThePowerZones()
    {
        QWidget *rows = shownControl("athlete_power_rows");
        ASSERT_NE(rows, nullptr) << "no power zones are shown";
        int count = 0;
        while (rows->findChild<QWidget *>(QStringLiteral("athlete_power_row_%1").arg(count)))
            ++count;
        EXPECT_EQ(count, 7) << "the export's seven power zones";
        for (QWidget *w = rows->parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                area->ensureWidgetVisible(rows, 0, 0);
                break;
            }
        settle();
    }

    /// The select lowest in the window opened, as a click opens it.
    void openTheLowestSelect()
    {
        EditorSelect *lowest = nullptr;
        const QRect inside = window()->rect();
        for (auto *select : window()->findChildren<EditorSelect *>())
            if (select->isVisible() && select->count() > 1 && inside.contains(shownPart(select))
                && shownPart(select).size() == select->size()
                && (!lowest
                    || select->mapTo(window(), QPoint(0, select->height())).y()
                        > lowest->mapTo(window(), QPoint(0, lowest->height())).y()))
                lowest = select;
        ASSERT_NE(lowest, nullptr) << "no select is shown";
        QTest::mouseClick(lowest, Qt::LeftButton, {}, lowest->rect().center());
        ASSERT_TRUE(waitUntil([] { return shownMenu() != nullptr; })) << "the select did not open";
        settle();
    }

    /// The details window of the newest session, opened the program's way.
    void openNewestSessionDetails()
    {
        auto db = service<VelmoraDatabase>();
        ASSERT_NE(db, nullptr);
        auto latest = db->select(
            QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
        ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
        auto opener = service<SessionDetailsOpener>();
        ASSERT_TRUE(opener && opener->open);
        opener->open(latest.value().front().value(u"id").toString());
        ASSERT_TRUE(waitUntil(
            [&] {
                auto *details = window()->findChild<TrainingSessionDetails *>();
                return details && details->isVisible() && details->buildCount() > 0;
            },
            30000))
            << "the session's details did not open";
    }

    QString newestSessionId()
    {
        auto db = service<VelmoraDatabase>();
        if (!db)
            return {};
        auto latest = db->select(
            QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
        return latest.isSuccess() && !latest.value().isEmpty()
            ? latest.value().front().value(u"id").toString()
            : QString();
    }

    void putNewestOnTheWorkbench()
    {
        auto *explorer = window()->findChild<SessionExplorerPageWithDrawer *>();
        ASSERT_NE(explorer, nullptr);
        const QString id = newestSessionId();
        ASSERT_FALSE(id.isEmpty());
        bool added = false;
        explorer->state()->addToWorkbenchById(id, [&] { added = true; });
        ASSERT_TRUE(waitUntil([&] { return added; }, 30000)) << "the workbench took no session";
        ASSERT_TRUE(waitUntil(
            [&] {
                auto *graph = window()->findChild<TrainingMultiSessionGraph *>();
                return graph && graph->isVisible() && !graph->charts().empty();
            },
            30000))
            << "the workbench's graph did not come up";
    }

    /// The night's details window, opened as the sleep list opens it.
    void openNightDetails()
    {
        auto db = service<VelmoraDatabase>();
        ASSERT_NE(db, nullptr);
        // A Polar night is known by its date.
        auto night = db->select(QStringLiteral("SELECT date FROM polar_sleeps LIMIT 1"));
        ASSERT_TRUE(night.isSuccess() && !night.value().isEmpty());
        openSleepDetailsById(registry(), night.value().front().value(u"date").toString(),
            QStringLiteral("polar"),
            tx(l10n::sleepDetailsTitlePrefix) + night.value().front().value(u"date").toString());
        SleepDetails *details = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (!details)
                        details = top->findChild<SleepDetails *>();
                return details && details->isVisible() && !details->isBuilding();
            },
            30000))
            << "the night's details did not open";
    }

    /// The day's activity window of the newest session's day, as the command palette opens it.
    void openActivityDetails()
    {
        auto db = service<VelmoraDatabase>();
        ASSERT_NE(db, nullptr);
        auto latest = db->select(
            QStringLiteral("SELECT start_time FROM training_sessions ORDER BY start_time DESC "
                           "LIMIT 1"));
        ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
        const DateTime day
            = DateTime::fromSecondsSinceEpoch(latest.value().front().value(u"start_time").toInt());
        auto windows = service<VelmoraWindowManagerController>();
        ASSERT_NE(windows, nullptr);
        windows->openInDetailView(new ActivityDetailsWithQuery(registry(), day, std::nullopt),
            tx(l10n::dateMenuActivityTitle)
                .replace(QStringLiteral("{date}"),
                    QLocale().toString(day.toLocal().date(), QLocale::ShortFormat)));
        ASSERT_TRUE(waitUntil([&] {
            auto *activity = window()->findChild<ActivityDetailsWithQuery *>();
            return activity && activity->isVisible();
        })) << "the day's activity did not open";
    }

    /// The first visible widget of that object name in any window.
    static QWidget *shownControl(const char *name)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QWidget *w : top->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (w->isVisible())
                    return w;
        return nullptr;
    }

    static QMenu *shownMenu()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
                return menu;
        return nullptr;
    }

    /// The text field's own context menu, opened as a right click on it opens it.
    void openContextMenu(const char *name)
    {
        QWidget *field = nullptr;
        waitUntil([&] { return (field = shownControl(name)) != nullptr; });
        ASSERT_TRUE(field) << name << " is not shown";
        if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QAbstractScrollArea *>(field))
            if (auto *line = field->findChild<QLineEdit *>())
                field = line;
        auto *area = qobject_cast<QAbstractScrollArea *>(field);
        QWidget *target = area ? area->viewport() : field;
        const QPoint at = target->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &click);
        ASSERT_TRUE(waitUntil([] { return shownMenu() != nullptr; }))
            << "no context menu over " << name;
    }

    /// Clicks the control the way a person does and lets what it opens come up.
    void pressControl(const char *name)
    {
        // The first one shown: a dialog's control lives on the window's layer, and a page may
        // keep hidden controls of the same name.
        QWidget *control = nullptr;
        waitUntil([&] {
            control = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets())
                for (QWidget *w : top->findChildren<QWidget *>(QString::fromLatin1(name)))
                    if (!control && w->isVisible())
                        control = w;
            return control != nullptr;
        });
        ASSERT_TRUE(control) << name << " is not shown";
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        settle();
    }

    void closeWindows()
    {
        // A context menu and a file chooser are windows of their own.
        while (QMenu *menu = shownMenu())
            menu->close();
        // A cancelled choice may open the next one (the folder once the file is cancelled).
        for (int i = 0; i < 4; ++i)
            if (QFileDialog *chooser = shownChooser())
                chooser->reject();
        // Dialogs and pages pushed over a page go with it.
        for (ModalOverlay *overlay : window()->findChildren<ModalOverlay *>())
            if (!overlay->isClosed())
                overlay->closeOverlay();
        QList<QPointer<QWidget>> pushed;
        for (QWidget *page : window()->findChildren<QWidget *>(QStringLiteral("PushedPage")))
            pushed.push_back(page);
        for (const QPointer<QWidget> &page : pushed)
            delete page.data();
        if (auto windows = service<VelmoraWindowManagerController>())
            while (windows->windowCount() > 0)
                windows->removeDetailViewWindow(0);
        settle();
    }

    /// No English, nothing the catalogue does not hold, no decimal point before a unit, nothing
    /// cut off by a layout too narrow for it.
    void expectFinnish(
        const Stop &stop, const QList<Shown> &shown, const QSet<QString> &english, const char *when)
    {
        static const CatalogueTexts catalogue;
        static const QRegularExpression decimalPoint(
            QStringLiteral(R"(\d\.\d+\s*(k|km|km/h|mi|mph|W|kg|kcal|bpm|%|/|KB|MB|GB)(\s|$))"));
        QStringList faults;
        for (const Shown &s : shown) {
            if (decimalPoint.match(s.text).hasMatch())
                faults << QStringLiteral("decimal point: \"%1\" in %2").arg(s.text, s.where);
            if (notFromTheCatalogue(s.text))
                continue;
            // Cut to fit: what shows is the start of a Finnish text.
            if (s.text.endsWith(QChar(0x2026)) && s.text.size() > 1
                && catalogue.beginsFinnish(s.text.chopped(1).trimmed()))
                continue;
            if (catalogue.isEnglish(s.text))
                faults << QStringLiteral("English: \"%1\" in %2").arg(s.text, s.where);
            else if (english.contains(s.text) && !catalogue.holdsFinnish(s.text))
                faults << QStringLiteral("as in English: \"%1\" in %2").arg(s.text, s.where);
            else if (!heldFinnish(catalogue, s.text)
                && !(s.lines.size() > 1
                    && std::all_of(s.lines.begin(), s.lines.end(), [&](const QString &line) {
                           // A box of lines ("Laite: …", "Koko: …") reads line by line.
                           return heldFinnish(catalogue, line) && !catalogue.isEnglish(line);
                       })))
                faults << QStringLiteral("not in the catalogue: \"%1\" in %2").arg(s.text, s.where);
        }
        faults += keysShownRaw(stop.name, shown);
        for (const QString &cut : m_cutOff)
            faults << QStringLiteral("cut off: ") + cut;
        faults.removeDuplicates();
        const std::string where = stop.name.toStdString() + " " + when;
        if (qEnvironmentVariableIsSet("VELMORA_FINNISH_DUMP"))
            std::cout << where << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString()
                      << std::endl;
        if (kPagesNotYetInFinnish.contains(stop.name)) {
            EXPECT_FALSE(faults.isEmpty())
                << where << " speaks Finnish: take it off kPagesNotYetInFinnish";
            return;
        }
        EXPECT_TRUE(faults.isEmpty())
            << where << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    /// As expectFinnish, and what a catalogue text holds in its places ("Tallennus epäonnistui:
    /// %1") is Finnish too, to the last place: a translated toast with the store's English reason
    /// in it fails here.
    void expectFinnishInside(const Stop &stop, const QList<Shown> &shown)
    {
        static const CatalogueTexts catalogue;
        // The catalogue's Finnish forms with their places as groups.
        static const QList<QRegularExpression> places = [] {
            QList<QRegularExpression> all;
            for (const QRegularExpression &pattern : catalogue.finnishPatterns)
                all.push_back(
                    QRegularExpression(QString(pattern.pattern())
                                           .replace(QStringLiteral(".+"), QStringLiteral("(.+)")),
                        pattern.patternOptions()));
            return all;
        }();
        // Finnish, data, or a catalogue form whose places are in turn Finnish.
        std::function<bool(const QString &)> finnishThrough = [&](const QString &text) {
            if (notFromTheCatalogue(text) || catalogue.finnish.contains(text))
                return true;
            bool anyForm = false;
            for (const QRegularExpression &form : places) {
                const QRegularExpressionMatch m = form.match(text);
                if (!m.hasMatch())
                    continue;
                anyForm = true;
                bool all = true;
                for (int c = 1; all && c <= m.lastCapturedIndex(); ++c)
                    all = m.captured(c) != text && finnishThrough(m.captured(c).trimmed());
                if (all)
                    return true;
            }
            return !anyForm && heldFinnish(catalogue, text);
        };
        QStringList faults;
        for (const Shown &s : shown)
            if (!finnishThrough(s.text))
                faults << QStringLiteral("not Finnish inside: \"%1\" in %2").arg(s.text, s.where);
        expectFinnish(stop, shown, {}, "as a whole");
        EXPECT_TRUE(faults.isEmpty()) << stop.name.toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    /// What every shown window holds and cuts off now.
    QStringList lookNow()
    {
        QList<Shown> shown;
        QStringList look;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible()) {
                collectTexts(shown, top);
                look += cutOff(top) + cutTexts(top);
            }
        for (const Shown &s : shown)
            look << s.where + u'=' + s.text;
        return look;
    }

    /// Until no paced turn and no worker of the program is left and two looks a while apart
    /// agree; bounded only against a page that never rests (it is then checked as it stands).
    void waitUntilQuiet()
    {
        QStringList before;
        QElapsedTimer since;
        since.start();
        waitUntil(
            [&] {
                if (pacedTurns::pendingCount() > 0
                    || BackgroundWork::instance().pool().activeThreadCount() > 0) {
                    since.restart();
                    return false;
                }
                if (since.elapsed() < 150)
                    return false;
                settle();
                QStringList now = lookNow();
                const bool same = now == before;
                before = std::move(now);
                since.restart();
                return same;
            },
            20000);
        settle();
    }

    /// What the window shows now, grabbed under the name when grabs are asked for.
    QList<Shown> shownNow(const QString &name)
    {
        QList<Shown> shown;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                collectTexts(shown, top);
        m_cutOff.clear();
        for (QWidget *top : QApplication::topLevelWidgets())
            m_cutOff += cutOff(top) + cutTexts(top);
        if (m_lookForClipping) {
            for (QWidget *top : QApplication::topLevelWidgets())
                m_clipped += cutTexts(top) + clippedTexts(top);
            m_clipped += popupsOffTheWindow(window()) + coveredTexts(window());
        }
        if (!grabDirectory().isEmpty()) {
            QDir().mkpath(grabDirectory());
            const QString file = grabDirectory() + QLatin1Char('/')
                + QString(name).replace(' ', '_') + '_' + AppLocalizations::current().localeName();
            window()->grab().save(file + ".png");
            // A context menu and a file chooser are windows of their own.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible()
                    && (qobject_cast<QMenu *>(top) || qobject_cast<QFileDialog *>(top)))
                    top->grab().save(
                        file + '_' + QString::fromLatin1(top->metaObject()->className()) + ".png");
        }
        return shown;
    }

    /// The check runs in the light look; grabs of the dark one are asked for with
    /// VELMORA_FINNISH_DARK.
    static bool darkGrabs() { return qEnvironmentVariableIsSet("VELMORA_FINNISH_DARK"); }

    /// VELMORA_FINNISH_ONLY="stop,stop" visits only those stops, to look at a few quickly.
    static bool asked(const QString &name)
    {
        static const QStringList only = QString::fromLocal8Bit(qgetenv("VELMORA_FINNISH_ONLY"))
                                            .split(QLatin1Char(','), Qt::SkipEmptyParts);
        return only.isEmpty() || only.contains(name);
    }

    /// The window in the look asked for, at the check's size, once it has settled.
    void lookAsAsked()
    {
        service<ThemeController>()->setDarkMode(darkGrabs());
        window()->resize(kWidth, kHeight);
        settle();
    }

    /// The same with the set-up's toasts put away: the import's report was written in English
    /// before the switch; it is no page's text.
    void readyToRead()
    {
        if (auto toaster = service<VelmoraToaster>())
            toaster->dismiss();
        lookAsAsked();
    }

    QString grabDirectory() const
    {
        const QByteArray dir = qgetenv("VELMORA_FINNISH_GRABS");
        return dir.isEmpty() ? QString() : QString::fromLocal8Bit(dir);
    }

    /// The program started with what the stops show: the reference sessions, an earlier backup
    /// in the iCloud folder, the last Polar night, planned workouts, the premade dashboards and a
    /// saved route.
    void startWithWhatTheStopsShow()
    {
        useICloudContainer();
        standInAssistant();
        ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
        ASSERT_GT(importReferenceSessions(3), 0);
        // An earlier backup in the iCloud folder, made as the program makes one.
        auto backups = service<ICloudBackupService>();
        ASSERT_NE(backups, nullptr);
        ASSERT_TRUE(backups->backupDatabaseToiCloud());
        if (const auto computer = backups->getDeviceName())
            storedNames().insert(*computer);
        addLastPolarNight();
        planWorkouts();
        addPremadeDashboards();
        saveRoute();
        readyToRead();
    }
};

TEST_F(FinnishEverywhere, every_page_speaks_finnish_once_it_is_chosen_and_at_the_next_start)
{
    startWithWhatTheStopsShow();
    if (HasFatalFailure())
        return;

    RecordProperty("not_checked_yet", kNotCheckedYet.join(QStringLiteral("; ")).toStdString());
    std::vector<Stop> stops;
    for (const Stop &stop : kStops)
        if (asked(stop.name))
            stops.push_back(stop);
    QHash<QString, QSet<QString>> englishWindow;
    for (const Stop &stop : stops)
        for (const Shown &s : visit(stop))
            englishWindow[stop.name].insert(s.text);

    // Chosen while the window is open: every page follows at once.
    chooseLanguage("fi");
    for (const Stop &stop : stops)
        expectFinnish(stop, visit(stop), englishWindow.value(stop.name), "after the switch");

    // And the program starts in Finnish the next time.
    ASSERT_NE(restartApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    ASSERT_EQ(AppLocalizations::current().localeName(), QStringLiteral("fi"));
    lookAsAsked();
    for (const Stop &stop : stops)
        expectFinnish(stop, visit(stop), englishWindow.value(stop.name), "after a restart");
}

/// Texts that change by themselves between two looks at one stop: a clock's time, a time stamp
/// (the newest backup's) and how long ago something happened. They are left out of comparing
/// one look with another.
bool changesByItself(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral(R"(^\d{1,2}[:.]\d{2}(:\d{2})?$)"));
    static const QRegularExpression stamp(QStringLiteral(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"));
    static const QRegularExpression ago(QStringLiteral(
        R"((^|\s)(just now|juuri nyt|\d+ (minutes?|hours?|days?) ago|(\d+ )?(minuutti|minuuttia|tunti|tuntia|päivä|päivää) sitten)$)"));
    return clock.match(text).hasMatch() || stamp.match(text).hasMatch()
        || ago.match(text).hasMatch();
}

/// The text with each date in it as one mark: the looks compared span minutes, and a look after
/// midnight shows its ranges from the next day ("2026-12-01 - 2026-12-31" for "2026-11-30 -
/// 2026-12-30", "1.12.2026 - 31.12.2026" in Finnish).
QString withDaysUnnamed(QString text)
{
    static const QRegularExpression day(
        QStringLiteral(R"(\d{4}-\d{2}-\d{2}|\d{1,2}\.\d{1,2}\.\d{4})"));
    return text.replace(day, QStringLiteral("<day>"));
}

/// What each stop shows.
using SeenTexts = QHash<QString, QSet<QString>>;

// A switch of language reads as a start in that language, and a switch back as it read before:
// no word of two meanings ("Juoksu" the sport, "Suorita" the command) is swapped for its other
// meaning, and each text goes back to its own entry.
TEST_F(FinnishEverywhere, a_switch_reads_as_a_start_in_the_language_and_a_switch_back_as_before)
{
    startWithWhatTheStopsShow();
    if (HasFatalFailure())
        return;
    // The night was stored past the sync that tells the metric pickers which metrics hold data;
    // a start finds it there.
    QueryableMetricsProvider::instance().refresh();

    std::vector<Stop> stops;
    for (const Stop &stop : kStops)
        if (asked(stop.name))
            stops.push_back(stop);
    const auto seen = [&] {
        SeenTexts all;
        for (const Stop &stop : stops) {
            QSet<QString> &texts = all[stop.name];
            for (const Shown &s : visit(stop))
                if (!changesByItself(s.text))
                    texts.insert(withDaysUnnamed(s.text));
        }
        return all;
    };
    const auto expectSame = [&](const SeenTexts &got, const SeenTexts &wanted, const char *when) {
        for (const Stop &stop : stops) {
            const QSet<QString> a = got.value(stop.name);
            const QSet<QString> b = wanted.value(stop.name);
            QStringList faults;
            for (const QString &text : a - b)
                faults << QStringLiteral("shown: \"%1\"").arg(text);
            for (const QString &text : b - a)
                faults << QStringLiteral("missing: \"%1\"").arg(text);
            faults.sort();
            EXPECT_TRUE(faults.isEmpty()) << stop.name.toStdString() << " " << when << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    };

    // A first look leaves the window as every later one finds it (the assistant's chat holds
    // messages, a metrics view is saved), so that two looks differ only in their language.
    seen();
    const SeenTexts english = seen();
    chooseLanguage("fi");
    const SeenTexts switched = seen();
    chooseLanguage("en");
    expectSame(seen(), english, "switched back, against the English at first");

    chooseLanguage("fi");
    ASSERT_NE(restartApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    ASSERT_EQ(AppLocalizations::current().localeName(), QStringLiteral("fi"));
    lookAsAsked();
    seen();
    expectSame(switched, seen(), "after the switch, against a start in Finnish");
}

// The script editor's template follows a switch of language: it is the program's text, not an
// edit, so a fresh editor shows no name error after it.
TEST_F(FinnishEverywhere, a_fresh_script_editor_shows_no_name_error_after_a_switch)
{
    ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    ASSERT_NE(showPage(page::customScripts), nullptr);
    waitUntilQuiet();
    ASSERT_NE(shownControl("script_run"), nullptr);
    EXPECT_EQ(shownControl("script_name_note"), nullptr);
    chooseLanguage("fi");
    waitUntilQuiet();
    EXPECT_EQ(shownControl("script_name_note"), nullptr) << "a name error after the switch";
    QList<Shown> shown;
    collectTexts(shown, window());
    for (const Shown &s : shown)
        EXPECT_NE(s.text.toStdString(), "Skriptin nimi ei voi olla tyhjä") << s.where.toStdString();
}

/// The places where texts were seen clipped and popups opening off the window, each as a user
/// reaches it.
const Stop kClippingStops[] = {
    // The home page with its tiles and the assistant's composer docked at the bottom.
    {QStringLiteral("running dashboard"), page::home, false, {}, nullptr, {}, false,
        Stop::Details::none, premadeName(kPremadeRunning)},
    {.name = QStringLiteral("add widget"),
        .page = page::home,
        .press = {"edit_dashboard_button", "add_widget_button"},
        .restore = {"edit_dashboard_button"},
        .everyTab = true},
    {.name = QStringLiteral("new dashboard"),
        .page = page::home,
        .press = {"create_dashboard_button"},
        .everyTab = true},
    // The tile editors' filters, as text and in their visual form.
    tileEditor("clock graph editor", tileKindsName(), WidgetView::clockGraph),
    {.name = QStringLiteral("visual filter editor"),
        .page = page::home,
        .press = {"filter_input_mode"},
        .restore = {"edit_dashboard_button"},
        .dashboard = tileKindsName(),
        .editTile = WidgetView::clockGraph},
    {QStringLiteral("sessions"), page::sessionExplorer},
    // The athlete's zones, power zones named "Z1 …" to "Z7 …".
    {QStringLiteral("settings"), page::settings},
    {QStringLiteral("script name error"), page::customScripts, false, {}, nullptr, {}, false,
        Stop::Details::scriptNameError},
    // The account exports' import dialogs once a run has ended.
    {QStringLiteral("polar import status"), page::integrations, false,
        {"integration_tile_polar", "integration_import_history"}, nullptr, {}, false,
        Stop::Details::importFinished},
    {QStringLiteral("garmin import status"), page::integrations, false,
        {"integration_tile_garmin", "integration_import_history"}, nullptr, {}, false,
        Stop::Details::importFinished},
    // Every kind chosen and run twice: the second run's status names all it found stored
    // already ("… no new data found: Heart rate zones already stored, Power zones …", and for
    // Polar "2 training sessions already stored, …").
    {QStringLiteral("polar import long status"), page::integrations, false,
        {"integration_tile_polar", "integration_import_history"}, nullptr, {}, false,
        Stop::Details::importEveryKindTwice},
    {QStringLiteral("garmin import long status"), page::integrations, false,
        {"integration_tile_garmin", "integration_import_history"}, nullptr, {}, false,
        Stop::Details::importEveryKindTwice},
    // The zones editor once the export's seven power zones ("Z1 …" to "Z7 …") are in.
    {QStringLiteral("power zones"), page::settings, false, {}, nullptr, {}, false,
        Stop::Details::powerZones},
    // The template editor's selects, the lowest one opened.
    {QStringLiteral("phase editor select"), page::planning, false,
        {"planning_new_template", "add_first_phase", "phase_add_sub"}, "template_editor_back", {},
        false, Stop::Details::lowestSelect},
};

class NothingClipped : public FinnishEverywhere
{
};

// Every text of the places above is shown whole and every popup opens inside the window, in
// English and in Finnish (whose words are longer), at the window's default width and at its
// narrowest.
TEST_F(NothingClipped, texts_fit_their_room_and_popups_open_inside_the_window)
{
    standInAssistant();
    ASSERT_NE(startApp(StartOptions {QSize(1280, 860)}), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    planWorkouts();
    addPremadeDashboards();
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();
    service<ThemeController>()->setDarkMode(darkGrabs());
    m_lookForClipping = true;
    for (const char *language : {"en", "fi"}) {
        chooseLanguage(language);
        for (const QSize size : {QSize(1280, 860), QSize(860, 800)}) {
            window()->resize(size);
            settle();
            for (const Stop &stop : kClippingStops) {
                if (!asked(stop.name))
                    continue;
                m_clipped.clear();
                Stop at = stop;
                at.name = QStringLiteral("%1 %2").arg(stop.name).arg(size.width());
                visit(at);
                m_clipped.removeDuplicates();
                EXPECT_TRUE(m_clipped.isEmpty())
                    << at.name.toStdString() << " in " << language << ":\n  "
                    << m_clipped.join(QStringLiteral("\n  ")).toStdString();
            }
        }
    }
}

// Signed in, the settings show the account and its deletion, whose confirmation is Finnish too.
TEST_F(FinnishEverywhere, the_signed_in_settings_and_the_account_deletion_speak_finnish)
{
    ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    signIn({});
    // The account's display name is the user's own.
    storedNames().insert(QStringLiteral("Runner"));
    service<ThemeController>()->setDarkMode(darkGrabs());
    window()->resize(kWidth, kHeight);
    settle();
    const Stop stops[] = {
        {QStringLiteral("signed-in settings"), page::settings},
        {QStringLiteral("delete account"), page::settings, false, {"settings_delete_account"}},
    };
    QHash<QString, QSet<QString>> english;
    for (const Stop &stop : stops)
        for (const Shown &s : visit(stop))
            english[stop.name].insert(s.text);
    chooseLanguage("fi");
    for (const Stop &stop : stops)
        expectFinnish(stop, visit(stop), english.value(stop.name), "after the switch");
}

// The template editor stays open while the language changes: its selects, time inputs and
// preview follow at once (they keep texts of their own, which the switch does not reach).
TEST_F(FinnishEverywhere, an_open_phase_editor_follows_a_switch_of_language)
{
    ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    service<ThemeController>()->setDarkMode(darkGrabs());
    window()->resize(kWidth, kHeight);
    ASSERT_NE(showPage(page::planning), nullptr);
    for (const char *control : {"planning_new_template", "add_first_phase", "phase_add_sub"})
        pressControl(control);
    QList<Shown> english;
    collectTexts(english, window());
    QSet<QString> englishTexts;
    for (const Shown &s : english)
        englishTexts.insert(s.text);
    ASSERT_TRUE(englishTexts.contains(QStringLiteral("Warm Up")));

    chooseLanguage("fi");
    QList<Shown> shown;
    collectTexts(shown, window());
    expectFinnish(Stop {QStringLiteral("open phase editor"), page::planning}, shown, englishTexts,
        "after the switch");
}

// The compact athlete page of a narrow window stays open while the language changes: its rows,
// its section headers and its values ("70,4 kg", "Ei asetettu") follow at once, the dialogs its
// rows open speak the new language, and the page is Finnish at the next start.
TEST_F(
    FinnishEverywhere, the_compact_athlete_page_follows_a_switch_of_language_and_starts_in_finnish)
{
    const QSize narrow(700, 900);
    ASSERT_NE(startApp(StartOptions {narrow}), nullptr);
    // A weight with a decimal, so the page shows a number a Finnish reader writes with a comma.
    auto athlete = service<AthleteSettingsNotifier>();
    ASSERT_NE(athlete, nullptr);
    athlete->initialize();
    ASSERT_TRUE(athlete
                    ->modifySettings([](const AthleteSettings &current) -> Result<AthleteSettings> {
                        AthleteSettingsChanges changes;
                        changes.weightKg = 70.4;
                        return current.copyWith(changes);
                    })
                    .isSuccess());
    const auto openPage = [&] {
        service<ThemeController>()->setDarkMode(darkGrabs());
        window()->resize(narrow);
        SettingsPage *settings = compactSettingsPage();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->mobilePage()->openRow(QStringLiteral("Athlete")));
        ASSERT_TRUE(waitUntil([&] {
            auto *page = window()->findChild<AthleteSettingsMobile *>();
            return page && page->isVisible() && page->profile()
                && page->profile()->weightKg == 70.4;
        }));
    };
    // The page, then each dialog or sheet a row opens, closed again once it is read.
    // The settings list the page is pushed over, with the pushed page's title, comes first.
    const QString list = QStringLiteral("compact settings list");
    const std::pair<QString, const char *> places[] = {
        {list, nullptr},
        {QStringLiteral("compact athlete"), nullptr},
        {QStringLiteral("compact athlete max heart rate"), "athlete_tile_max_heart_rate"},
        {QStringLiteral("compact athlete reset"), "athlete_tile_reset"},
        {QStringLiteral("compact athlete weight"), "athlete_tile_weight"},
        {QStringLiteral("compact athlete speed unit"), "athlete_tile_speed_unit"},
        {QStringLiteral("compact athlete heart rate zones"), "athlete_tile_heart_rate_zones"},
        {QStringLiteral("compact athlete threshold pace"), "athlete_tile_ftpa"},
        {QStringLiteral("compact athlete VO2 max"), "athlete_tile_vo2max"},
    };
    const auto look = [&](const QString &name, const char *row) {
        if (row)
            pressControl(row);
        waitUntilQuiet();
        shownNow(name);
        // The list lies under the pushed page: grabbed on its own to be seen.
        if (name == list && !grabDirectory().isEmpty())
            if (auto *settingsList = window()->findChild<SettingsPageMobile *>())
                if (auto *scroll = settingsList->findChild<QScrollArea *>(
                        QStringLiteral("settings_sections_scroll"), Qt::FindDirectChildrenOnly))
                    scroll->widget()->grab().save(grabDirectory()
                        + QStringLiteral("/compact_settings_rows_")
                        + AppLocalizations::current().localeName() + QStringLiteral(".png"));
        // Only the page and what it opens; the list it was pushed over is a stop of its own.
        QList<Shown> shown;
        m_cutOff.clear();
        QList<QWidget *> own {name == list
                ? static_cast<QWidget *>(window()->findChild<SettingsPageMobile *>())
                : window()->findChild<AthleteSettingsMobile *>()};
        for (ModalOverlay *overlay : window()->findChildren<ModalOverlay *>())
            if (overlay->isVisible() && !overlay->isClosed())
                own << overlay;
        for (QWidget *part : own)
            if (part) {
                collectTexts(shown, part);
                m_cutOff += cutOff(part) + cutTexts(part);
            }
        for (ModalOverlay *overlay : window()->findChildren<ModalOverlay *>())
            if (!overlay->isClosed())
                overlay->closeOverlay();
        waitUntil([&] {
            const QList<ModalOverlay *> overlays = window()->findChildren<ModalOverlay *>();
            return std::none_of(overlays.begin(), overlays.end(),
                [](ModalOverlay *o) { return o->isVisible() && !o->isClosed(); });
        });
        settle();
        return shown;
    };
    // The integrations list of the narrow window, each service with its description.
    const QString integrations = QStringLiteral("compact integrations");
    const auto lookAtIntegrations = [&] {
        QWidget *shown = showPage(page::integrations);
        EXPECT_NE(shown, nullptr);
        IntegrationsPage *page = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            page = window()->findChild<IntegrationsPage *>();
            return page && page->isVisible()
                && page->findChild<QWidget *>(QStringLiteral("integration_tile_oura"));
        }));
        waitUntilQuiet();
        shownNow(integrations);
        QList<Shown> texts;
        m_cutOff.clear();
        if (page) {
            collectTexts(texts, page);
            m_cutOff += cutOff(page) + cutTexts(page);
        }
        return texts;
    };
    openPage();
    QHash<QString, QSet<QString>> english;
    for (const auto &[name, row] : places)
        for (const Shown &s : look(name, row))
            english[name].insert(s.text);
    ASSERT_TRUE(english.value(list).contains(QStringLiteral("Sign in to Velmora")));
    ASSERT_TRUE(
        english.value(QStringLiteral("compact athlete")).contains(QStringLiteral("70.4 kg")));
    for (const Shown &s : lookAtIntegrations())
        english[integrations].insert(s.text);
    ASSERT_TRUE(english.value(integrations)
                    .contains(QStringLiteral("Polar integration works through Polar Accesslink.")));
    // Back to the settings list, the athlete page still pushed over it.
    ASSERT_NE(showPage(page::settings), nullptr);
    ASSERT_TRUE(waitUntil([&] {
        auto *athletePage = window()->findChild<AthleteSettingsMobile *>();
        return athletePage && athletePage->isVisible();
    }));

    // Switched while the page is open.
    chooseLanguage("fi");
    for (const auto &[name, row] : places)
        expectFinnish(
            Stop {name, page::settings}, look(name, row), english.value(name), "after the switch");
    expectFinnish(Stop {integrations, page::integrations}, lookAtIntegrations(),
        english.value(integrations), "after the switch");

    // Built in Finnish at the next start.
    ASSERT_NE(restartApp(StartOptions {narrow}), nullptr);
    ASSERT_EQ(AppLocalizations::current().localeName(), QStringLiteral("fi"));
    openPage();
    for (const auto &[name, row] : places)
        expectFinnish(
            Stop {name, page::settings}, look(name, row), english.value(name), "after a restart");
    expectFinnish(Stop {integrations, page::integrations}, lookAtIntegrations(),
        english.value(integrations), "after a restart");
}

/// The narrow window's athlete page over the settings list, once it shows the stored profile.
class CompactAthletePage : public FinnishEverywhere
{
protected:
    static constexpr QSize kNarrow {700, 900};

    std::shared_ptr<AthleteSettingsNotifier> athlete()
    {
        auto holder = service<AthleteSettingsNotifier>();
        EXPECT_NE(holder, nullptr);
        if (holder)
            holder->initialize();
        return holder;
    }

    void store(const AthleteSettingsChanges &changes)
    {
        ASSERT_TRUE(athlete()
                        ->modifySettings([&](const AthleteSettings &current) {
                            return Result<AthleteSettings>(current.copyWith(changes));
                        })
                        .isSuccess());
    }

    AthleteSettings stored() { return athlete()->settings(); }

    AthleteSettingsMobile *openAthletePage()
    {
        service<ThemeController>()->setDarkMode(darkGrabs());
        window()->resize(kNarrow);
        SettingsPage *settings = compactSettingsPage();
        if (!settings)
            return nullptr;
        settle();
        // Pushed once; the row is named in English whatever the language shown.
        auto *open = window()->findChild<AthleteSettingsMobile *>();
        if (!open || !open->isVisible()) {
            EXPECT_TRUE(settings->mobilePage()->openRow(QStringLiteral("Athlete")));
        }
        AthleteSettingsMobile *page = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            page = window()->findChild<AthleteSettingsMobile *>();
            return page && page->isVisible() && page->profile()
                && page->profile()->weightKg == stored().weightKg;
        }));
        return page;
    }

    /// The open dialog's field, by object name.
    static QLineEdit *dialogField(const char *name)
    {
        return qobject_cast<QLineEdit *>(shownControl(name));
    }

    /// Types the text into the open dialog's field as a person does, then presses its action.
    void answer(const char *field, const QString &text)
    {
        QLineEdit *line = dialogField(field);
        ASSERT_NE(line, nullptr) << field << " is not shown";
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
        pressControl("dialog_action_1");
    }

    bool noDialogOpen()
    {
        const QList<ModalOverlay *> overlays = window()->findChildren<ModalOverlay *>();
        return std::none_of(overlays.begin(), overlays.end(),
            [](ModalOverlay *o) { return o->isVisible() && !o->isClosed(); });
    }
};

// A stored weight of 70.4 kg opens the narrow page's picker as 70.4 ("70,4" in Finnish), and a
// value with decimals is saved with them: a picker of whole kilograms dropped the .4 on "Done".
// VO2 max, the page's other decimal, keeps its decimals the same way.
TEST_F(CompactAthletePage, decimal_values_open_and_save_with_their_decimals_in_both_languages)
{
    ASSERT_NE(startApp(StartOptions {kNarrow}), nullptr);
    AthleteSettingsChanges start;
    start.weightKg = 70.4;
    start.vo2max = std::optional<double>(52.5);
    store(start);
    struct Case
    {
        const char *language;
        const char *row;
        const char *field;
        QString opensAs;
        QString typed;
        double saved;
        QString rowShows;
    };
    const auto weight = [this] { return stored().weightKg; };
    const auto vo2max = [this] { return stored().vo2max.value_or(0); };
    const Case cases[] = {
        {"en", "athlete_tile_weight", "number_picker_field", "70.4", "71.6", 71.6, "71.6 kg"},
        {"en", "athlete_tile_vo2max", "athlete_text_dialog_field", "52.5", "53.5", 53.5, "53.5"},
        {"fi", "athlete_tile_weight", "number_picker_field", "71,6", "70,4", 70.4, "70,4 kg"},
        {"fi", "athlete_tile_vo2max", "athlete_text_dialog_field", "53,5", "54,5", 54.5, "54,5"},
        // Written with a point in Finnish, as a number pad may give it.
        {"fi", "athlete_tile_weight", "number_picker_field", "70,4", "68.26", 68.26, "68,3 kg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.row);
        if (AppLocalizations::current().localeName() != QLatin1String(c.language))
            chooseLanguage(c.language);
        AthleteSettingsMobile *page = openAthletePage();
        ASSERT_NE(page, nullptr);
        pressControl(c.row);
        ASSERT_TRUE(waitUntil([&] { return dialogField(c.field) != nullptr; }));
        shownNow(QStringLiteral("compact athlete %1 picker").arg(QString::fromLatin1(c.row)));
        EXPECT_EQ(dialogField(c.field)->text(), c.opensAs);
        answer(c.field, c.typed);
        const auto savedValue = QString::fromLatin1(c.row).endsWith(QLatin1String("weight"))
            ? std::function<double()>(weight)
            : std::function<double()>(vo2max);
        EXPECT_TRUE(waitUntil([&] { return noDialogOpen() && savedValue() == c.saved; }))
            << "stored " << savedValue() << ", the dialog "
            << (noDialogOpen() ? "closed" : "is still open");
        auto *tile = page->findChild<IosSettingsListTile *>(QString::fromLatin1(c.row));
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(waitUntil([&] { return tile->trailingLabel()->text() == c.rowShows; }))
            << tile->trailingLabel()->text().toStdString();
        for (ModalOverlay *overlay : window()->findChildren<ModalOverlay *>())
            if (!overlay->isClosed())
                overlay->closeOverlay();
        waitUntil([&] { return noDialogOpen(); });
    }
}

// The zones the program made read "Alue 1" … in Finnish, on the narrow page's sheet and on the
// wide page alike; a zone the user named keeps the name, and saving the zones unchanged leaves
// the stored names as they were.
TEST_F(CompactAthletePage, default_zone_names_read_in_the_language_shown_and_stay_stored_as_made)
{
    ASSERT_NE(startApp(StartOptions {kNarrow}), nullptr);
    storedNames().insert(QStringLiteral("Palauttava"));
    ZoneList<HeartRateZone> zones = athlete()->settings().heartRateZones;
    ASSERT_GE(zones.size(), 3u);
    ASSERT_EQ(zones[1]->name, QStringLiteral("Zone 2"));
    zones[0] = makeZone<HeartRateZone>(
        QStringLiteral("Palauttava"), zones[0]->lowerBound, zones[0]->upperBound);
    AthleteSettingsChanges named;
    named.heartRateZones = zones;
    store(named);
    const AthleteSettings before = stored();

    const auto sheetNames = [&] {
        QStringList names;
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QLineEdit *name : top->findChildren<QLineEdit *>(QStringLiteral("zone_name")))
                if (name->isVisible())
                    names << name->text();
        return names;
    };
    QHash<QString, QSet<QString>> english;
    const auto look = [&](const QString &name) {
        waitUntilQuiet();
        QList<Shown> shown = shownNow(name);
        return shown;
    };
    // In English first, as the program stored them.
    ASSERT_NE(openAthletePage(), nullptr);
    pressControl("athlete_tile_heart_rate_zones");
    ASSERT_TRUE(waitUntil([&] { return sheetNames().size() == int(zones.size()); }));
    EXPECT_EQ(sheetNames().mid(0, 2), (QStringList {"Palauttava", "Zone 2"}));
    for (const Shown &s : look(QStringLiteral("compact heart rate zone names")))
        english[QStringLiteral("sheet")].insert(s.text);
    for (ModalOverlay *overlay : window()->findChildren<ModalOverlay *>())
        if (!overlay->isClosed())
            overlay->closeOverlay();
    waitUntil([&] { return noDialogOpen(); });

    chooseLanguage("fi");
    ASSERT_NE(openAthletePage(), nullptr);
    pressControl("athlete_tile_heart_rate_zones");
    ASSERT_TRUE(waitUntil([&] { return sheetNames().size() == int(zones.size()); }));
    EXPECT_EQ(sheetNames().mid(0, 3), (QStringList {"Palauttava", "Alue 2", "Alue 3"}));
    expectFinnish(Stop {QStringLiteral("compact heart rate zone names"), page::settings},
        look(QStringLiteral("compact heart rate zone names")), english.value("sheet"),
        "in Finnish");
    // Saved as shown: the stored names are the ones the program and the user wrote.
    pressControl("page_sheet_trailing");
    EXPECT_TRUE(waitUntil([&] { return noDialogOpen(); })) << "the sheet did not save";
    waitUntilQuiet();
    const AthleteSettings after = stored();
    ASSERT_EQ(after.heartRateZones.size(), before.heartRateZones.size());
    for (size_t i = 0; i < after.heartRateZones.size(); ++i)
        EXPECT_EQ(after.heartRateZones[i]->name, before.heartRateZones[i]->name) << i;
}

// A save the settings file refuses says why in Finnish: the program's own reason comes from the
// catalogue, and only what the system adds (a file's path) stays as it is.
TEST_F(CompactAthletePage, a_refused_save_gives_its_reason_in_the_language_shown)
{
    ASSERT_NE(startApp(StartOptions {kNarrow}), nullptr);
    chooseLanguage("fi");
    AthleteSettingsMobile *page = openAthletePage();
    ASSERT_NE(page, nullptr);
    setAtomicWriteFaultHookForTesting(
        [](const QString &path) { return !path.contains(QLatin1String("athlete")); });
    pressControl("athlete_tile_ftp");
    answer("number_picker_field", QStringLiteral("251"));
    QWidget *toast = nullptr;
    const bool shown = waitUntil([&] { return (toast = shownControl("VelmoraToast")) != nullptr; });
    setAtomicWriteFaultHookForTesting({});
    ASSERT_TRUE(shown) << "the refused save showed no toast";
    waitUntilQuiet();
    shownNow(QStringLiteral("compact athlete refused save"));
    QList<Shown> texts;
    collectTexts(texts, toast);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Shown &s) {
        return s.text.startsWith(QStringLiteral("Tallennus epäonnistui: "));
    }));
    expectFinnishInside(
        Stop {QStringLiteral("compact athlete refused save"), page::settings}, texts);
    if (auto toaster = service<VelmoraToaster>())
        toaster->dismiss();
}

// A save the settings file refuses changes nothing in this run: the narrow page, the wide page
// and every other reader keep what the file holds, and the toast says it was not saved. The
// program used to hold the refused value, so the page showed "251 W" until the next start.
TEST_F(CompactAthletePage, a_refused_save_leaves_every_reader_with_what_is_stored)
{
    ASSERT_NE(startApp(StartOptions {kNarrow}), nullptr);
    AthleteSettingsChanges start;
    start.ftp = 250;
    start.weightKg = 70.4;
    store(start);
    const auto refuseAthleteWrites = [] {
        setAtomicWriteFaultHookForTesting(
            [](const QString &path) { return !path.contains(QLatin1String("athlete")); });
    };
    const auto toastShown = [&] {
        const bool shown = waitUntil([&] { return shownControl("VelmoraToast") != nullptr; });
        setAtomicWriteFaultHookForTesting({});
        return shown;
    };
    const auto dismissToast = [&] {
        if (auto toaster = service<VelmoraToaster>())
            toaster->dismiss();
        waitUntil([&] { return shownControl("VelmoraToast") == nullptr; });
    };

    // The narrow page: a value chosen in a dialog.
    AthleteSettingsMobile *page = openAthletePage();
    ASSERT_NE(page, nullptr);
    refuseAthleteWrites();
    pressControl("athlete_tile_ftp");
    answer("number_picker_field", QStringLiteral("251"));
    ASSERT_TRUE(toastShown()) << "the refused save showed no toast";
    waitUntilQuiet();
    auto *ftpTile = page->findChild<IosSettingsListTile *>(QStringLiteral("athlete_tile_ftp"));
    ASSERT_NE(ftpTile, nullptr);
    EXPECT_EQ(ftpTile->trailingLabel()->text(), QStringLiteral("250 W"));
    EXPECT_EQ(stored().ftp, 250);
    EXPECT_EQ(page->profile()->ftp, 250);
    dismissToast();

    // The wide page: typed fields, then "Save".
    window()->resize(kWidth, kHeight);
    ASSERT_NE(showPage(page::settings), nullptr);
    KitTextInput *ftp = nullptr;
    KitTextInput *weight = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        ftp = qobject_cast<KitTextInput *>(shownControl("athlete_ftp"));
        weight = qobject_cast<KitTextInput *>(shownControl("athlete_weight"));
        return ftp && weight && ftp->text() == QStringLiteral("250");
    })) << "the wide page did not show the stored FTP";
    const auto typeInto = [](KitTextInput *field, const QString &text) {
        QLineEdit *line = field->lineEdit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    };
    typeInto(ftp, QStringLiteral("260"));
    typeInto(weight, QStringLiteral("72.5"));
    refuseAthleteWrites();
    pressControl("athlete_save_power");
    ASSERT_TRUE(toastShown()) << "the refused save on the wide page showed no toast";
    waitUntilQuiet();
    QList<Shown> texts;
    collectTexts(texts, shownControl("VelmoraToast"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Shown &s) {
        return s.text.startsWith(QStringLiteral("Failed to save settings: "));
    }));
    EXPECT_TRUE(waitUntil([&] {
        return ftp->text() == QStringLiteral("250") && weight->text() == QStringLiteral("70.4");
    })) << "the wide page shows "
        << ftp->text().toStdString() << " W, " << weight->text().toStdString() << " kg";
    EXPECT_EQ(stored().ftp, 250);
    EXPECT_DOUBLE_EQ(stored().weightKg, 70.4);
    dismissToast();

    // A save the file takes is held and shown as before.
    typeInto(ftp, QStringLiteral("262"));
    pressControl("athlete_save_power");
    EXPECT_TRUE(waitUntil([&] { return stored().ftp == 262; }));
    EXPECT_EQ(ftp->text(), QStringLiteral("262"));
}

// The wide page's decimal fields follow a change of language as its zone names do: "70.4" reads
// "70,4" in Finnish and back. A value being typed keeps its digits, its cursor and its focus;
// only the decimal mark changes, and it saves as typed. The open pace bound reads "Ei rajaa".
TEST_F(CompactAthletePage, the_wide_pages_decimals_follow_a_switch_of_language_and_keep_an_edit)
{
    ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    service<ThemeController>()->setDarkMode(darkGrabs());
    AthleteSettingsChanges start;
    start.weightKg = 70.4;
    start.vo2max = std::optional<double>(52.5);
    store(start);
    ASSERT_NE(showPage(page::settings), nullptr);
    KitTextInput *weight = nullptr;
    KitTextInput *vo2max = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        weight = qobject_cast<KitTextInput *>(shownControl("athlete_weight"));
        vo2max = qobject_cast<KitTextInput *>(shownControl("athlete_vo2max"));
        return weight && vo2max && weight->text() == QStringLiteral("70.4");
    })) << "the wide page did not show the stored weight";
    // An edit under way: "53.5" typed, the cursor put back after "53".
    QLineEdit *line = vo2max->lineEdit();
    window()->activateWindow();
    line->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return line->hasFocus(); }));
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, QStringLiteral("53.5"));
    line->setCursorPosition(2);

    // The power zones' bounds are decimals as well.
    const auto powerUpper = [&]() -> QString {
        QWidget *row = shownControl("athlete_power_row_0");
        auto *upper = row ? row->findChild<KitTextInput *>(QStringLiteral("zone_upper")) : nullptr;
        return upper ? upper->text() : QString();
    };
    EXPECT_EQ(powerUpper(), QStringLiteral("55.0"));
    // And the fastest pace zone's open bound is words.
    const auto openPace = [&]() -> QString {
        QWidget *row = shownControl("athlete_pace_row_4");
        auto *upper = row ? row->findChild<KitTextInput *>(QStringLiteral("zone_upper")) : nullptr;
        return upper ? upper->text() : QString();
    };
    EXPECT_EQ(openPace(), QStringLiteral("No limit"));
    struct Case
    {
        const char *language;
        QString weight;
        QString vo2max;
        QString powerUpper;
        QString openPace;
    };
    const Case cases[] = {{"fi", "70,4", "53,5", "55,0", "Ei rajaa"},
        {"en", "70.4", "53.5", "55.0", "No limit"}, {"fi", "70,4", "53,5", "55,0", "Ei rajaa"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        chooseLanguage(c.language);
        EXPECT_TRUE(waitUntil([&] {
            return weight->text() == c.weight && vo2max->text() == c.vo2max
                && powerUpper() == c.powerUpper && openPace() == c.openPace;
        })) << weight->text().toStdString()
            << " / " << vo2max->text().toStdString() << " / " << powerUpper().toStdString() << " / "
            << openPace().toStdString();
        EXPECT_TRUE(line->hasFocus());
        EXPECT_EQ(line->cursorPosition(), 2);
    }
    // Typing goes on where the cursor was; the value saves with its decimals.
    QTest::keyClick(line, Qt::Key_4);
    EXPECT_EQ(vo2max->text(), QStringLiteral("534,5"));
    QTest::keyClick(line, Qt::Key_Backspace);
    pressControl("athlete_save_power");
    EXPECT_TRUE(waitUntil([&] { return stored().vo2max == std::optional<double>(53.5); }))
        << stored().vo2max.value_or(0);
    EXPECT_DOUBLE_EQ(stored().weightKg, 70.4);
    const QString theme = darkGrabs() ? QStringLiteral("_dark") : QStringLiteral("_light");
    saveGrab(shownControl("AthleteSettingsView"),
        QStringLiteral("wide_athlete_page_after_a_switch_fi") + theme);
    chooseLanguage("en");
    EXPECT_TRUE(waitUntil([&] { return vo2max->text() == QStringLiteral("53.5"); }));
    saveGrab(shownControl("AthleteSettingsView"),
        QStringLiteral("wide_athlete_page_after_a_switch_en") + theme);
}

// The first-run wizard, step by step, before and after Finnish is chosen while it is open.
TEST_F(FinnishEverywhere, every_step_of_the_first_run_wizard_speaks_finnish_once_it_is_chosen)
{
    ASSERT_NE(startApp({.size = QSize(kWidth, kHeight), .completeOnboarding = false}), nullptr);
    service<ThemeController>()->setDarkMode(darkGrabs());
    window()->resize(kWidth, kHeight);
    settle();
    auto *wizard = root()->findChild<OnboardingWizardScreen *>();
    ASSERT_NE(wizard, nullptr);
    const auto stepShown = [&](int step) {
        wizard->controller()->goToStep(step);
        waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); });
        // The steps fill in from workers: looked at once the window is quiet.
        waitUntilQuiet();
        return shownNow(QStringLiteral("wizard step %1").arg(step));
    };
    QHash<int, QSet<QString>> english;
    for (int step = 0; step < OnboardingController::totalSteps; ++step)
        for (const Shown &s : stepShown(step))
            english[step].insert(s.text);

    // Switched while the integrations step shows: its tiles follow without a step change.
    constexpr int integrationsStep = 3;
    stepShown(integrationsStep);
    chooseLanguage("fi");
    waitUntil([&] { return wizard->controller()->integrationStatusesLoaded(); });
    waitUntilQuiet();
    expectFinnish(Stop {QStringLiteral("wizard integrations step"), page::home},
        shownNow(QStringLiteral("wizard integrations step after a switch")),
        english.value(integrationsStep), "after a switch while it shows");
    for (int step = 0; step < OnboardingController::totalSteps; ++step)
        expectFinnish(Stop {QStringLiteral("wizard step %1").arg(step), page::home},
            stepShown(step), english.value(step), "after the switch");
}

} // namespace
} // namespace velmora::test

// The texts the check reached late: the widget editor's tabs (shown beside a preview that leaves
// the editor too narrow for the assistant's own column), tiles that show sessions, a manual
// metric's kind, the athlete's zone names after a switch, the laps table's cells and the error
// toasts of a refused notes save and of an athlete profile that does not read. Besides the
// check above, a Finnish form must not hold English in its place for data ("Alue 1 Name"), and
// a table's cell no decimal point.
#include "core/foundation/l10n/texts/common_texts.h"
#include "views/custom_metrics/custom_metrics_notifier.h"

namespace velmora::test {
namespace {

/// A Finnish form of the catalogue whose places for data are filled with words that are neither
/// data nor Finnish: the form was put around an English text ("Käsin syötetty (number)").
QStringList englishInFinnishForms(const QList<Shown> &shown)
{
    static const CatalogueTexts catalogue;
    struct Form
    {
        QRegularExpression pattern;
    };
    static const std::vector<Form> forms = [] {
        static const QRegularExpression placeholder(QStringLiteral(R"(%\d|\{[A-Za-z]+\})"));
        std::vector<Form> all;
        const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));
        for (const LocalizedText *text : allLocalizedTexts()) {
            const QString form = readable(fi(*text));
            if (!form.contains(placeholder))
                continue;
            QString pattern;
            qsizetype at = 0;
            for (auto it = placeholder.globalMatch(form); it.hasNext();) {
                const auto m = it.next();
                pattern += QRegularExpression::escape(form.mid(at, m.capturedStart() - at));
                pattern += QStringLiteral("(.+)");
                at = m.capturedEnd();
            }
            pattern += QRegularExpression::escape(form.mid(at));
            // A form of data alone ("%1 %2") says nothing of its language.
            if (QString(pattern).remove(QStringLiteral("(.+)")).trimmed().size() < 3)
                continue;
            all.push_back({QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"),
                QRegularExpression::DotMatchesEverythingOption)});
        }
        return all;
    }();
    // Every word of the catalogue's Finnish texts, in lower case.
    static const QSet<QString> finnishWords = [] {
        QSet<QString> words;
        static const QRegularExpression nonLetters(QStringLiteral(R"([^\p{L}]+)"));
        for (const QString &text : catalogue.finnish)
            for (const QString &word : text.split(nonLetters, Qt::SkipEmptyParts))
                words.insert(word.toLower());
        return words;
    }();
    const auto isFinnishOrData = [](const QString &filled) {
        static const QRegularExpression nonLetters(QStringLiteral(R"([^\p{L}]+)"));
        // The interface font's name, in the licences' line; the database's name for its
        // failures, which a refused write passes on with its code.
        static const QStringList names {QStringLiteral("Inter"), QStringLiteral("SqliteException")};
        if (notFromTheCatalogue(filled) || catalogue.finnish.contains(filled)
            || names.contains(filled))
            return true;
        for (const QString &word : filled.split(nonLetters, Qt::SkipEmptyParts))
            if (!notFromTheCatalogue(word) && !names.contains(word)
                && !finnishWords.contains(word.toLower()))
                return false;
        return true;
    };
    QStringList faults;
    for (const Shown &s : shown) {
        if (notFromTheCatalogue(s.text) || catalogue.finnish.contains(s.text))
            continue;
        bool framed = false;
        bool clean = false;
        for (const Form &form : forms) {
            const auto m = form.pattern.match(s.text);
            if (!m.hasMatch())
                continue;
            framed = true;
            bool all = true;
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                all = all && isFinnishOrData(m.captured(i).trimmed());
            if (all) {
                clean = true;
                break;
            }
        }
        if (framed && !clean)
            faults
                << QStringLiteral("English in a Finnish form: \"%1\" in %2").arg(s.text, s.where);
    }
    return faults;
}

/// The cells of the shown tables, each as a text of its own.
void collectTableCells(QList<Shown> &out, QWidget *root)
{
    if (!root || !root->isVisible())
        return;
    for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>()) {
        QAbstractItemModel *model = view->model();
        // A header's titles are read as the table's headers.
        if (!view->isVisible() || !model || qobject_cast<QTreeView *>(view)
            || qobject_cast<QHeaderView *>(view))
            continue;
        const QModelIndex at = view->rootIndex();
        for (int r = 0; r < model->rowCount(at); ++r)
            for (int c = 0; c < model->columnCount(at); ++c)
                addText(out, model->index(r, c, at).data(Qt::DisplayRole).toString(), view,
                    "table cell");
    }
}

/// A figure in a table's cell written with a decimal point, as Finnish does not.
QStringList decimalPointsInCells(const QList<Shown> &shown)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^[-+]?\d+\.\d+$)"));
    QStringList faults;
    for (const Shown &s : shown)
        if (s.where.endsWith(QStringLiteral("(table cell)")) && decimal.match(s.text).hasMatch())
            faults << QStringLiteral("decimal point: \"%1\" in %2").arg(s.text, s.where);
    return faults;
}

} // namespace
} // namespace velmora::test

#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/home_assistant/widget_chat_interfaces.h"

#include <atomic>
#include <semaphore>

namespace velmora::test {
namespace {

/// The dashboards of a widget asked for on one and placed after a switch to the other; their
/// names read the same in both languages.
const QString kAskedOnName = QStringLiteral("K1");
const QString kSwitchedToName = QStringLiteral("K2");
const QString kWidgetGenerate = QStringLiteral("/api/ai/widget-generate");

/// The assistant's answer: a tile made as the widget dialog makes it, without its id.
QByteArray generatedTileReply()
{
    ValueMap doc = documentForView(
        newDialogWidget(std::nullopt, std::nullopt, newUuidV4()), WidgetView::recentTraining)
                       .copyWith({.title = QStringLiteral("42")})
                       .toMap();
    doc.remove(u"id");
    return toJsonBytes(
        ValueMap {{"type", "tool_instruction"}, {"tool", "create_or_update_dashboard_widget"},
            {"arguments", ValueMap {{"velmora_widget", toJsonText(doc)}}}});
}

/// A dashboard of the tiles that show sessions, named as a Finnish user names it.
QString sessionTilesName()
{
    return lookupAppLocalizations(QStringLiteral("fi"))(l10n::weKindRecentTraining);
}

class FinnishEverywhereLate : public FinnishEverywhere
{
protected:
    /// One place and how a user gets there; what it shows is returned.
    struct Place
    {
        QString name;
        std::function<QList<Shown>(FinnishEverywhereLate &)> reach;
    };

    /// The place reached and read; what is cut off is the place's own.
    QList<Shown> reach(const Place &place)
    {
        m_cutOff.clear();
        return place.reach(*this);
    }

    /// What the window shows once quiet, the tables' cells included.
    QList<Shown> look(const QString &name)
    {
        waitUntilQuiet();
        QList<Shown> shown = shownNow(name);
        for (QWidget *top : QApplication::topLevelWidgets())
            collectTableCells(shown, top);
        return shown;
    }

    void expectFinnishHere(const QString &name, const QList<Shown> &shown,
        const QSet<QString> &english, const char *when)
    {
        expectFinnish(Stop {name, page::home}, shown, english, when);
        const QStringList faults = englishInFinnishForms(shown) + decimalPointsInCells(shown);
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " " << when << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    /// A part of the page below the window's fold grabbed on its own, when grabs are asked for.
    void grabPart(const char *objectName, const QString &name)
    {
        QWidget *part = shownControl(objectName);
        if (part && !grabDirectory().isEmpty())
            part->grab().save(grabDirectory() + QLatin1Char('/') + QString(name).replace(' ', '_')
                + QLatin1Char('_') + AppLocalizations::current().localeName()
                + QStringLiteral(".png"));
    }

    /// The toast that shows next, read as soon as it shows (it goes by itself).
    QList<Shown> nextToast(const std::function<void()> &cause, const char *what)
    {
        if (auto toaster = service<VelmoraToaster>())
            toaster->dismiss();
        waitUntil([] { return shownControl("VelmoraToast") == nullptr; });
        cause();
        QList<Shown> toast;
        QWidget *shown = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (shown = shownControl("VelmoraToast")) != nullptr; }))
            << what << " showed no toast";
        if (shown) {
            collectTexts(toast, shown);
            if (!grabDirectory().isEmpty())
                window()->grab().save(grabDirectory() + QStringLiteral("/") + what
                    + QStringLiteral("_") + AppLocalizations::current().localeName()
                    + QStringLiteral(".png"));
        }
        if (auto toaster = service<VelmoraToaster>())
            toaster->dismiss();
        return toast;
    }

    /// A manual metric whose values are numbers, as its editor stores it; named by the user.
    void addManualMetric()
    {
        storedNames().insert(QStringLiteral("mieliala"));
        storedNames().insert(QStringLiteral("custom.mieliala"));
        QFile file(settingsDirectory() + QStringLiteral("/custom_metrics.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"([{"id":"mieliala","name":"mieliala","type":"CustomMetricType.manualInput",)"
                   R"("valueType":"number"}])");
        file.close();
        auto notifier = service<CustomMetricsNotifier>();
        ASSERT_NE(notifier, nullptr);
        waitUntil([&] { return notifier->isLoaded(); });
        bool read = false;
        notifier->refreshCustomMetrics([&read] { read = true; });
        ASSERT_TRUE(waitUntil([&] { return read; }));
    }

    /// The tiles that show sessions, as the widget dialog makes them, titled in Finnish.
    void addSessionTiles()
    {
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("fi")));
        std::vector<VelmoraWidgetSpecV2> tiles;
        int64_t x = 0;
        for (WidgetView view : {WidgetView::recentTraining, WidgetView::trainingSessionSamples,
                 WidgetView::trainingSessionTemplate}) {
            VelmoraWidgetSpecV2 w
                = documentForView(newDialogWidget(std::nullopt, std::nullopt, newUuidV4()), view);
            WidgetLayout layout = w.layout();
            layout.x = x;
            layout.y = 0;
            layout.width = 4;
            layout.height = 5;
            x += 4;
            tiles.push_back(w.copyWith({.title = widgetTypeDisplayName(view), .layout = layout}));
        }
        AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
        bool done = false;
        service<HomePageController>()->addDashboards(
            {{sessionTilesName(), tiles}}, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    void addAskedOnDashboards()
    {
        storedNames().insert(kAskedOnName);
        storedNames().insert(kSwitchedToName);
        bool done = false;
        service<HomePageController>()->addDashboards(
            {{kAskedOnName, {}}, {kSwitchedToName, {}}}, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    /// The shown button of the open dialog that reads so.
    static QAbstractButton *dialogButton(const QString &text)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (ModalOverlay *overlay : top->findChildren<ModalOverlay *>())
                if (overlay->isVisible() && !overlay->isClosed())
                    for (QAbstractButton *b : overlay->findChildren<QAbstractButton *>())
                        if (b->isVisible() && b->text() == text)
                            return b;
        return nullptr;
    }

    static const std::vector<Place> &places()
    {
        static const std::vector<Place> all {
            // The dialog as wide as a 1280 px window makes it: the editor with its two tabs.
            {QStringLiteral("widget editor tabs"),
                [](FinnishEverywhereLate &t) {
                    t.window()->resize(1280, kHeight);
                    t.settle();
                    EXPECT_NE(t.showPage(page::home), nullptr);
                    t.pressControl("edit_dashboard_button");
                    t.pressControl("add_widget_button");
                    EXPECT_TRUE(waitUntil([] { return shownControl("widget_editor_tab_1"); }))
                        << "the widget editor shows no tabs";
                    QList<Shown> shown = t.look(QStringLiteral("widget editor tabs"));
                    shown += t.everyOtherTab(QStringLiteral("widget editor tabs"));
                    // The narrow window's tab bar keeps the width of the wider window it was
                    // shown in, hidden; it has no text of its own.
                    t.m_cutOff.removeIf([](const QString &cut) {
                        return cut.contains(QStringLiteral("IOSTabBar"));
                    });
                    t.closeWindows();
                    t.pressControl("edit_dashboard_button");
                    t.window()->resize(kWidth, kHeight);
                    t.settle();
                    return shown;
                }},
            {QStringLiteral("tiles with sessions"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::home), nullptr);
                    t.showDashboard(sessionTilesName());
                    EXPECT_TRUE(waitUntil([] { return shownControl("TrainingSessionCard"); }))
                        << "the recent session's tile shows no session";
                    return t.look(QStringLiteral("tiles with sessions"));
                }},
            {QStringLiteral("manual metric kind"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::customMetrics), nullptr);
                    EXPECT_TRUE(waitUntil([] { return shownControl("custom_metric_row"); }))
                        << "the metrics page lists no metric";
                    return t.look(QStringLiteral("manual metric kind"));
                }},
            {QStringLiteral("manual metric kind in the list"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::home), nullptr);
                    if (auto hook = t.service<CustomMetricListDialogHook>())
                        hook->open(t.window());
                    QList<Shown> shown = t.look(QStringLiteral("manual metric kind in the list"));
                    t.closeWindows();
                    return shown;
                }},
            // The heart rate zones' names ("Zone 1 Name").
            {QStringLiteral("athlete zones"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::settings), nullptr);
                    EXPECT_TRUE(waitUntil([] { return shownControl("athlete_heart_rate_row_0"); }))
                        << "the settings show no heart rate zone";
                    QList<Shown> shown = t.look(QStringLiteral("athlete zones"));
                    t.grabPart("athlete_heart_rate_rows", QStringLiteral("athlete zones rows"));
                    return shown;
                }},
            // A maximum heart rate that does not read as a number, saved.
            {QStringLiteral("athlete settings refused"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::settings), nullptr);
                    auto *field
                        = qobject_cast<KitTextInput *>(shownControl("athlete_max_heart_rate"));
                    EXPECT_TRUE(field && field->lineEdit()) << "no maximum heart rate field";
                    if (!field || !field->lineEdit())
                        return QList<Shown> {};
                    const QString before = field->lineEdit()->text();
                    field->lineEdit()->selectAll();
                    QTest::keyClicks(field->lineEdit(), QStringLiteral("1x"));
                    t.settle();
                    QList<Shown> shown
                        = t.nextToast([&t] { t.pressControl("athlete_save_heart_rate"); },
                            "athlete_settings_refused");
                    field->lineEdit()->selectAll();
                    QTest::keyClicks(field->lineEdit(), before);
                    t.settle();
                    return shown;
                }},
            {QStringLiteral("laps table"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::sessionExplorer), nullptr);
                    t.openNewestSessionDetails();
                    EXPECT_TRUE(waitUntil([] { return shownControl("laps_table"); }, 30000))
                        << "the session's details show no laps";
                    QList<Shown> shown = t.look(QStringLiteral("laps table"));
                    t.grabPart("SessionLapsTable", QStringLiteral("laps table part"));
                    t.closeWindows();
                    return shown;
                }},
            // A tile asked of the assistant on one dashboard lands after the user has switched
            // to another, and the store refuses to write it to the one it was asked on.
            {QStringLiteral("widget add refused"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::home), nullptr);
                    t.showDashboard(kAskedOnName);
                    auto home = t.service<HomePageController>();
                    const QString askedOn
                        = home->selectedDashboard() ? home->selectedDashboard()->id() : QString();
                    // The empty dashboard's own composer, or the docked one: both place what they
                    // make.
                    GenerateWidgetChatInterface *composer = nullptr;
                    EXPECT_TRUE(waitUntil([&] {
                        for (auto *c : t.window()->findChildren<GenerateWidgetChatInterface *>())
                            if (c->isVisible() && c->input())
                                composer = c;
                        return composer != nullptr;
                    })) << "the home page shows no composer";
                    if (!composer)
                        return QList<Shown> {};
                    // The answer is held until the switch is made.
                    struct Held
                    {
                        std::atomic<bool> asked {false};
                        std::binary_semaphore answer {0};
                    };
                    auto held = std::make_shared<Held>();
                    const QByteArray reply = generatedTileReply();
                    backend().onRequest("POST", kWidgetGenerate, [held, reply](const auto &) {
                        held->asked = true;
                        held->answer.try_acquire_for(std::chrono::seconds(60));
                        return FakeResponse::json(200, reply);
                    });
                    composer->input()->setText(QStringLiteral("42"));
                    composer->input()->sendMessage();
                    EXPECT_TRUE(waitUntil([&] { return held->asked.load(); }))
                        << "the tile was not asked for";
                    // Not waited quiet: the held answer is work in flight.
                    bool switched = false;
                    home->switchToDashboard(kSwitchedToName, false, [&] { switched = true; });
                    EXPECT_TRUE(waitUntil([&] {
                        return switched && home->selectedDashboardName() == kSwitchedToName;
                    }));
                    setAtomicWriteFaultHookForTesting(
                        [askedOn](const QString &path) { return !path.contains(askedOn); });
                    QList<Shown> shown
                        = t.nextToast([held] { held->answer.release(); }, "widget_add_refused");
                    setAtomicWriteFaultHookForTesting({});
                    t.closeWindows();
                    return shown;
                }},
            // The store refuses the notes: the error toast.
            {QStringLiteral("notes refused"),
                [](FinnishEverywhereLate &t) {
                    EXPECT_NE(t.showPage(page::sessionExplorer), nullptr);
                    // Notes of numbers and units read the same in both languages; a session
                    // with notes offers their edit.
                    auto db = t.service<VelmoraDatabase>();
                    EXPECT_TRUE(
                        db->execute(
                              QStringLiteral(
                                  "UPDATE training_sessions SET notes = '10 km' WHERE id = ?"),
                              {Value(t.newestSessionId())})
                            .isSuccess());
                    t.openNewestSessionDetails();
                    EXPECT_TRUE(db->execute(QStringLiteral(
                        "CREATE TRIGGER keep_notes BEFORE UPDATE OF notes ON training_sessions "
                        "BEGIN SELECT RAISE(ABORT, '42'); END")));
                    t.pressControl("notes_edit");
                    EXPECT_TRUE(waitUntil([] { return shownControl("notes_field"); }))
                        << "the notes did not open";
                    if (auto *notes = qobject_cast<QPlainTextEdit *>(shownControl("notes_field")))
                        QTest::keyClicks(notes, QStringLiteral("5 km"));
                    QList<Shown> shown = t.nextToast(
                        [] {
                            QAbstractButton *save = dialogButton(tx(l10n::commonSave));
                            EXPECT_NE(save, nullptr) << "the notes have no save button";
                            if (save)
                                QTest::mouseClick(save, Qt::LeftButton);
                        },
                        "notes_refused");
                    EXPECT_TRUE(db->execute(QStringLiteral("DROP TRIGGER keep_notes")));
                    t.closeWindows();
                    return shown;
                }},
        };
        return all;
    }
};

// Each place read in English, then in Finnish after a switch with the window open, and at the
// next start.
TEST_F(FinnishEverywhereLate, the_places_reached_late_speak_finnish_after_a_switch_and_a_restart)
{
    standInAssistant();
    ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    addManualMetric();
    addSessionTiles();
    addAskedOnDashboards();
    readyToRead();
    std::vector<Place> chosen;
    for (const Place &place : places())
        if (asked(place.name))
            chosen.push_back(place);
    QHash<QString, QSet<QString>> english;
    for (const Place &place : chosen)
        for (const Shown &s : reach(place))
            english[place.name].insert(s.text);

    chooseLanguage("fi");
    for (const Place &place : chosen)
        expectFinnishHere(place.name, reach(place), english.value(place.name), "after the switch");

    ASSERT_NE(restartApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    ASSERT_EQ(AppLocalizations::current().localeName(), QStringLiteral("fi"));
    lookAsAsked();
    for (const Place &place : chosen)
        expectFinnishHere(place.name, reach(place), english.value(place.name), "after a restart");
}

} // namespace
} // namespace velmora::test

// ---- Texts a person reads only while typing, hovering, tapping or waiting on a tool; counts read
// with their number; stored keys where a person reads ----

#include "activity_views/activity_days.h"
#include "features/planning/planning_state.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "views/activity/activity/activity_class_graph.h"
#include "views/agent_chat/tool_display_name.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/agent_composer/info_tooltips.h"
#include "views/session_cards/search/session_search_result_list.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QListWidget>

#include <chrono>
#include <semaphore>

namespace velmora::test {
namespace {

/// Where a page shows a stored key as it is because that is the form it is given, by place: the
/// stop and the widget there, as Shown::where names it (its class, its object name and what of it
/// is read).
struct KeyShownAsItIs
{
    /// Null where the widget shows it at every stop.
    const char *stop;
    const char *where;
};
const KeyShownAsItIs kKeysShownAsTheyAre[] = {
    // A metric picker's trigger shows the chosen metric's variable, and so does its tooltip.
    {nullptr, "QLabel metric_picker_trigger_text (label)"},
    {nullptr, "QFrame metric_picker_trigger (tooltip)"},
    // The approval card shows a query's metrics as they will run, as metric chips.
    {"tool approval", "velmora::VelmoraMetricChip VelmoraMetricChip (label)"},
    // A tag's tile names the integration the tag came from as it is stored ("Source").
    {"refused tag delete", "QLabel labeled_data_value (label)"},
    {"refused tag delete", "QLabel labeled_data_value (tooltip)"},
    // A custom metric's row is titled with its stored name, "custom." and all.
    {nullptr, "QLabel custom_metric_row_title (label)"},
    // Hints that show how a key is written: the expression field's and the scripts page's.
    {nullptr, "QLabel custom_metric_expression_help (label)"},
    {nullptr, "QLabel script_variables_hint (label)"},
    // An integration's metric types read by name; the key a query writes shows on hover.
    {nullptr, "velmora::OutlinedText integration_metric_chip (tooltip)"},
};

QStringList keysShownRaw(const QString &stop, const QList<Shown> &shown)
{
    // A metric as queries name it, and an integration's key, standing alone in a text.
    static const QRegularExpression metricKey(QStringLiteral(
        R"((?<![\w.])(training|sleep|activity|stress|sensing|custom)\.[a-z0-9_]+(\.[a-z0-9_]+)*)"));
    static const QRegularExpression integrationKey(QStringLiteral(
        R"((?<![\w.@/-])(garmin|polar|oura|intervals|velmora|apple_health)(?![\w.@/-]))"));
    QStringList faults;
    for (const Shown &s : shown) {
        const auto metric = metricKey.match(s.text);
        const auto integration = integrationKey.match(s.text);
        if (!metric.hasMatch() && !integration.hasMatch())
            continue;
        const bool given = std::any_of(std::begin(kKeysShownAsTheyAre),
            std::end(kKeysShownAsTheyAre), [&](const KeyShownAsItIs &k) {
                return (!k.stop || stop == QString::fromUtf8(k.stop))
                    && s.where == QString::fromUtf8(k.where);
            });
        if (!given)
            faults << QStringLiteral("raw key %1: \"%2\" in %3")
                          .arg(metric.hasMatch() ? metric.captured(0) : integration.captured(0),
                              s.text, s.where);
    }
    return faults;
}

/// A count ("3 vaihetta", "1 integraatio") reads as the catalogue's count form for its number
/// in the language shown.
bool readsAsACount(const QString &text)
{
    static const QRegularExpression count(QStringLiteral(R"(^(\d+)\s+\S.*$)"));
    const auto m = count.match(text);
    if (!m.hasMatch())
        return false;
    const qint64 n = m.captured(1).toLongLong();
    const bool fi = AppLocalizations::current().localeName() == QStringLiteral("fi");
    for (const LocalizedPlural *p : allLocalizedPlurals()) {
        QString form = QString::fromUtf16(
            fi ? (n == 1 ? p->fiOne : p->fiOther) : (n == 1 ? p->enOne : p->enOther));
        form = form.contains(QStringLiteral("{n}"))
            ? form.replace(QStringLiteral("{n}"), QString::number(n))
            : QString::number(n) + QLatin1Char(' ') + form;
        if (form == text)
            return true;
    }
    return false;
}

/// The stops of this part, each a place a person reaches by typing, hovering, tapping or waiting
/// on the assistant's tool, read in English and then in Finnish.
class FinnishInPassing : public FinnishEverywhere
{
protected:
    struct Place
    {
        QString name;
        /// Brings the place up and returns what it shows; what it must show besides goes into
        /// `missing` (a search that found nothing, a count that does not read as one).
        std::function<QList<Shown>(QStringList &missing)> reach;
        /// Puts the window back as it was.
        std::function<void()> leave = [] {};
    };

    static bool finnish()
    {
        return AppLocalizations::current().localeName() == QStringLiteral("fi");
    }

    /// The rows a list paints: its titles and their lines under them.
    static void collectRows(QList<Shown> &out, QAbstractItemView *list, QList<int> roles)
    {
        if (!list || !list->isVisible() || !list->model())
            return;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            for (int role : roles)
                addText(out, list->model()->index(r, 0).data(role).toString(), list,
                    role == Qt::DisplayRole ? "list row" : "list row line");
    }

    /// What a chart view's scene draws as text (a tapped graph's tooltip among it).
    static void collectSceneTexts(QList<Shown> &out, QGraphicsView *view)
    {
        if (!view || !view->isVisible() || !view->scene())
            return;
        for (QGraphicsItem *item : view->scene()->items()) {
            if (!item->isVisible())
                continue;
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item))
                addText(out, text->toHtml(), view, "painted scene text");
            else if (auto *simple = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                addText(out, simple->text(), view, "painted scene text");
        }
    }

    /// The assistant's messages as their bodies draw them.
    static void collectMessages(QList<Shown> &out)
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (auto *body : top->findChildren<VelmoraMarkdownBody *>())
                    if (body->isVisible()) {
                        QString text;
                        for (const VelmoraMarkdownSegment &segment : body->segments())
                            text += segment.text;
                        addText(out, text, body, "message text");
                    }
    }

    /// What every window shown shows now, the assistant's messages among it.
    static QList<Shown> shownTexts()
    {
        QList<Shown> shown;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible())
                collectTexts(shown, top);
        collectMessages(shown);
        return shown;
    }

    /// Every window shown, grabbed under the place's name, and what it shows.
    QList<Shown> look(const QString &name)
    {
        waitUntilQuiet();
        QList<Shown> shown = shownNow(name);
        collectMessages(shown);
        // A streaming answer's blinking cursor is a drawn sign, no text.
        shown.removeIf(
            [](const Shown &s) { return s.where.startsWith(u"QLabel streamingCursor "); });
        return shown;
    }

    // ---- the palette and the scripts' session picker, searched for a sport by its name ----

    QList<Shown> searchThePalette(QStringList &missing)
    {
        const QString typed = finnish() ? QStringLiteral("juoksu") : QStringLiteral("running");
        QTest::mouseClick(navigation()->topBar()->searchBox(), Qt::LeftButton);
        if (!waitUntil([] { return openCommandDialog() && openCommandDialog()->isVisible(); })) {
            missing << QStringLiteral("no palette");
            return {};
        }
        CommandDialog *palette = openCommandDialog();
        // Typed as a person types it; the stores' hits of the whole word are the last to come.
        QTest::keyClicks(palette->searchField(), typed.chopped(1));
        waitUntilQuiet();
        QSignalSpy searched(palette, &CommandDialog::searchShown);
        QTest::keyClicks(palette->searchField(), typed.right(1));
        const auto sessionsFound = [&] {
            return std::any_of(palette->displayed().begin(), palette->displayed().end(),
                [&](const Command &entry) {
                    return entry.icon == glyph::footprints
                        && entry.name.compare(typed, Qt::CaseInsensitive) == 0;
                });
        };
        if (!waitUntil([&] { return searched.count() > 0 && sessionsFound(); }, 20000))
            missing
                << QStringLiteral("typed \"%1\", the palette found no running session").arg(typed);
        // A session's distance in the athlete's unit, as its card and page write it.
        static const QRegularExpression kilometres(QStringLiteral(R"(^\d+[.,]\d km$)"));
        for (const Command &entry : palette->displayed())
            if (entry.icon == glyph::footprints) {
                const QStringList distances = entry.secondaryParts.filter(kilometres);
                if (distances.size() != 1 || distances.front().contains(finnish() ? u'.' : u','))
                    missing << QStringLiteral("a session's line writes no distance in km: \"%1\"")
                                   .arg(entry.secondaryParts.join(u' '));
            }
        return look(QStringLiteral("palette typed ") + typed);
    }

    void closeThePalette()
    {
        if (CommandDialog *palette = openCommandDialog()) {
            QTest::keyClick(palette->searchField(), Qt::Key_Escape);
            waitUntil([] { return !isCommandPaletteOpen(); }, 5000);
        }
    }

    QList<Shown> searchTheScriptsSessions(QStringList &missing)
    {
        EXPECT_NE(showPage(page::customScripts), nullptr);
        auto *page = window()->findChild<SettingsCustomScriptsPage *>();
        if (!page) {
            missing << QStringLiteral("no scripts page");
            return {};
        }
        TrainingSessionSimpleSearchWidget *search = page->editor()->sessionSearch();
        search->clearSelection();
        settle();
        // A word of the stored type, read the same in both languages.
        search->performSearch(QStringLiteral("run"));
        if (!waitUntil(
                [&] {
                    return !search->isSearching() && !search->results().empty()
                        && search->resultsList()->isVisible();
                },
                20000)) {
            missing << QStringLiteral("the session picker shows no session for \"run\"");
            return {};
        }
        QList<Shown> shown = look(QStringLiteral("script session picker"));
        collectRows(
            shown, search->resultsList(), {Qt::DisplayRole, SessionSearchResultModel::DetailRole});
        return shown;
    }

    /// A session chosen from the list, as the page had one before.
    void leaveTheScriptsSessions()
    {
        if (auto *page = window()->findChild<SettingsCustomScriptsPage *>()) {
            TrainingSessionSimpleSearchWidget *search = page->editor()->sessionSearch();
            if (!search->results().empty())
                search->selectResult(0);
            settle();
        }
    }

    // ---- the assistant's composer: its mention list and its counts ----

    AgentChatInputWidget *composer()
    {
        EXPECT_NE(showPage(page::assistant), nullptr);
        auto *chat = window()->findChild<AgentChatApp *>();
        return chat && chat->page() ? chat->page()->composer() : nullptr;
    }

    QList<Shown> listTheMentionDomains(QStringList &missing)
    {
        AgentChatInputWidget *input = composer();
        if (!input) {
            missing << QStringLiteral("no composer");
            return {};
        }
        input->field()->clear();
        input->field()->setFocus();
        QTest::keyClicks(input->field(), QStringLiteral("@"));
        QListWidget *list = input->mentionOptionList();
        if (!waitUntil([&] {
                return !input->mentionOptionsLoading() && list->isVisible() && list->count() > 0;
            })) {
            missing << QStringLiteral("typed \"@\", no mention list shows");
            return {};
        }
        QList<Shown> shown = look(QStringLiteral("composer mention domains"));
        QList<Shown> rows;
        collectRows(rows, list, {Qt::DisplayRole, Qt::UserRole});
        bool widgets = false;
        for (const Shown &row : rows) {
            // A domain's title is what the user types ("@widget/"), the same in every language.
            static const QRegularExpression typed(QStringLiteral(R"(^@[a-z_]+/$)"));
            widgets = widgets || row.text == QStringLiteral("@widget/");
            if (!typed.match(row.text).hasMatch())
                shown << row;
        }
        if (!widgets)
            missing << QStringLiteral("the mention list offers no widget domain");
        return shown;
    }

    void leaveTheComposer()
    {
        if (AgentChatInputWidget *input = composer()) {
            input->field()->clear();
            settle();
        }
    }

    QList<Shown> readTheComposersCounts(QStringList &missing)
    {
        AgentChatInputWidget *input = composer();
        if (!input) {
            missing << QStringLiteral("no composer");
            return {};
        }
        const auto badges = [&] {
            QList<InfoBarTooltipWidget *> shown;
            for (auto *badge : input->findChildren<InfoBarTooltipWidget *>())
                if (badge->isVisible())
                    shown << badge;
            return shown;
        };
        // Filled in from a worker once the stores answered.
        if (!waitUntil([&] { return badges().size() >= 2; }, 20000)) {
            missing << QStringLiteral("the composer shows no counts of integrations and sports");
            return {};
        }
        // The integrations' chips draw the services' names in capitals.
        for (const QString &name : kNotFromTheCatalogue)
            storedNames().insert(name.toUpper());
        QList<Shown> shown;
        for (InfoBarTooltipWidget *badge : badges()) {
            addText(shown, badge->badgeText(), badge, "painted count");
            if (!readsAsACount(badge->badgeText()))
                missing << QStringLiteral("the count \"%1\" does not read as one for its number")
                               .arg(badge->badgeText());
            // Its panel, as the pointer resting on it opens it.
            badge->showPanel();
            waitUntil([&] { return badge->panel() && badge->panel()->isVisible(); });
            shown += look(QStringLiteral("composer counts"));
            badge->removePanel();
            settle();
        }
        return shown;
    }

    // ---- a planned workout's hover card ----

    static inline const QString kStepsPlanned = QStringLiteral("planned-steps");

    /// A workout of three steps planned for today.
    void planAWorkoutOfThreeSteps()
    {
        auto state = service<PlanningState>();
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(waitUntil([&] { return !state->isLoading(); }));
        TrainingSessionTemplate workout;
        // Numbers and units read the same in both languages.
        workout.title = QStringLiteral("3 km");
        workout.workoutType = WorkoutType::run;
        workout.structure.resize(3);
        const size_t before = state->templates().size();
        std::optional<bool> saved;
        state->saveTemplate(workout, [&](bool ok) { saved = ok; });
        ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }));
        ASSERT_TRUE(waitUntil([&] { return state->templates().size() > before; }));
        TrainingSessionTemplate stored;
        for (const TrainingSessionTemplate &t : state->templates())
            if (t.title == workout.title)
                stored = t;
        ASSERT_FALSE(stored.id.isEmpty());
        PlannedTrainingSession planned;
        planned.id = kStepsPlanned;
        planned.templateId = stored.id;
        planned.scheduledDate = DateTime::fromLocalDate(QDate::currentDate(), QTime(18, 0));
        planned.createdDate = DateTime::nowLocal();
        auto store = service<AbstractPlannedTrainingSessionRepository>();
        ASSERT_NE(store, nullptr);
        const size_t plannedBefore = state->plannedSessions().size();
        ASSERT_TRUE(store->savePlannedSession(planned).isSuccess());
        ASSERT_TRUE(waitUntil([&] { return state->plannedSessions().size() > plannedBefore; }));
    }

    QList<Shown> hoverThePlannedWorkout(QStringList &missing)
    {
        EXPECT_NE(showPage(page::planning), nullptr);
        // The week shows each planned workout as a block of its own.
        pressControl("calendar_week_button");
        HoverableSessionWidget *block = nullptr;
        if (!waitUntil(
                [&] {
                    for (auto *b : window()->findChildren<HoverableSessionWidget *>())
                        if (b->isVisible() && b->session().id == kStepsPlanned)
                            block = b;
                    return block != nullptr;
                },
                20000)) {
            missing << QStringLiteral("the calendar shows no planned workout");
            return {};
        }
        const QPointF at = QRectF(block->rect()).center();
        QEnterEvent enter(at, block->mapTo(window(), at), block->mapToGlobal(at));
        QCoreApplication::sendEvent(block, &enter);
        if (!waitUntil([&] { return block->hoverCard() && block->hoverCard()->isVisible(); })) {
            missing << QStringLiteral("no hover card over the planned workout");
            return {};
        }
        QList<Shown> shown = look(QStringLiteral("planned workout hover card"));
        // A figure and its word side by side read as one ("3 vaihetta").
        bool counted = false;
        for (const QString &chip : block->hoverCard()->metricTexts()) {
            addText(shown, chip, block->hoverCard(), "figure with its word");
            if (chip.startsWith(QStringLiteral("3 "))) {
                counted = true;
                if (!readsAsACount(chip))
                    missing << QStringLiteral(
                        "the step count \"%1\" does not read as one for its number")
                                   .arg(chip);
            }
        }
        if (!counted)
            missing << QStringLiteral("the hover card shows no step count");
        return shown;
    }

    void leaveThePlannedWorkout()
    {
        for (auto *b : window()->findChildren<HoverableSessionWidget *>())
            if (b->session().id == kStepsPlanned) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(b, &leave);
                if (auto *card = b->hoverCard())
                    card->close();
            }
        pressControl("calendar_month_button");
        settle();
    }

    // ---- a chart whose series have no names of their own ----

    /// A dashboard's name of numbers and units, the same in both languages.
    static inline const QString kUnnamedSeries = QStringLiteral("7 d");

    /// A premade chart with a legend whose metrics are given no names, averaged: its legend
    /// names each series by its metric.
    void addAChartOfUnnamedSeries()
    {
        auto home = service<HomePageController>();
        ASSERT_NE(home, nullptr);
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT DISTINCT integration FROM training_sessions"));
        ASSERT_TRUE(rows.isSuccess() && !rows.value().isEmpty());
        const auto premade = getPremadeDashboards(
            rows.value().first().value(u"integration").toString(), QStringLiteral("polar"));
        std::optional<VelmoraWidgetSpecV2> unnamed;
        for (const auto &[name, tiles] : premade)
            for (const VelmoraWidgetSpecV2 &tile : tiles) {
                auto data = std::dynamic_pointer_cast<const AnalyticsQueryData>(tile.data());
                auto chart
                    = std::dynamic_pointer_cast<const ChartPresentation>(tile.presentation());
                if (unnamed || !data || !chart || !chart->showLegend || data->metrics.empty())
                    continue;
                auto copy = std::make_shared<AnalyticsQueryData>(*data);
                for (QueryMetric &m : copy->metrics) {
                    m.name.clear();
                    m.calculationType = CalculationType::average;
                }
                // Over the past year, not this calendar year: on 1 January the sessions up to
                // yesterday lie in the last one.
                const VelmoraTimeRange pastYear(
                    std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling365Days);
                copy->timeRange = pastYear;
                unnamed = tile.copyWith(
                    {.title = kUnnamedSeries, .data = WidgetDataPtr(copy), .timeRange = pastYear});
            }
        ASSERT_TRUE(unnamed) << "no premade chart has a legend";
        storedNames().insert(kUnnamedSeries);
        bool done = false;
        home->addDashboards({{kUnnamedSeries, {*unnamed}}}, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    QList<Shown> showTheUnnamedSeries(QStringList &missing)
    {
        EXPECT_NE(showPage(page::home), nullptr);
        showDashboard(kUnnamedSeries);
        QList<Shown> shown = look(QStringLiteral("chart of unnamed series"));
        if (std::none_of(shown.begin(), shown.end(),
                [](const Shown &s) { return s.where.endsWith(u"(painted legend name)"); }))
            missing << QStringLiteral("the chart shows no legend");
        return shown;
    }

    // ---- a day's activity classes, a minute tapped ----

    static inline const QDate kClassDay {2024, 6, 15};
    bool m_classDayStored = false;

    QList<Shown> tapTheActivityClasses(QStringList &missing)
    {
        EXPECT_NE(showPage(page::home), nullptr);
        // Stored here, so that the composer counted one integration before.
        if (!m_classDayStored) {
            storeOuraDay(*service<VelmoraDatabase>(), registry(), kClassDay);
            m_classDayStored = true;
        }
        auto windows = service<VelmoraWindowManagerController>();
        EXPECT_NE(windows, nullptr);
        if (!windows)
            return {};
        windows->openInDetailView(new ActivityDetailsWithQuery(registry(),
                                      DateTime::fromLocalDate(kClassDay, QTime(12, 0)),
                                      std::optional<QString>(QStringLiteral("oura"))),
            tx(l10n::dateMenuActivityTitle)
                .replace(
                    QStringLiteral("{date}"), QLocale().toString(kClassDay, QLocale::ShortFormat)));
        ActivityClassGraph *graph = nullptr;
        if (!waitUntil(
                [&] {
                    for (auto *g : window()->findChildren<ActivityClassGraph *>())
                        if (g->isVisible() && !g->points().empty() && g->chartView()
                            && g->pixelOf(g->points().front().time, 0))
                            graph = g;
                    return graph != nullptr;
                },
                20000)) {
            missing << QStringLiteral("the day shows no activity classes");
            return {};
        }
        // An evening minute tapped, as a finger taps it.
        const ActivityClassPoint &minute = graph->points()[graph->points().size() * 3 / 4];
        const std::optional<QPointF> pixel
            = graph->pixelOf(minute.time, double(minute.activityClass));
        if (!pixel) {
            missing << QStringLiteral("the tapped minute has no place on the graph");
            return {};
        }
        QWidget *viewport = graph->chartView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, pixel->toPoint());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pixel->toPoint());
        if (!waitUntil([&] { return graph->isTrackballVisible(); })) {
            missing << QStringLiteral("a tap shows no class");
            return {};
        }
        QList<Shown> shown = look(QStringLiteral("activity classes tapped"));
        collectSceneTexts(shown, graph->chartView());
        return shown;
    }

    void leaveTheActivityClasses() { closeWindows(); }

    // ---- the assistant running tools: one that runs without asking, one approved ----

    static inline const QString kRunsResult
        = QStringLiteral("/api/agentic/tool-result/fi-session-2");
    /// The stand-in holds its stream at each step until the check has read the page.
    static inline std::counting_semaphore<8> s_read {0};

    static void standInToolsRunning()
    {
        FakeBackend &server = backend();
        server.on("POST", QStringLiteral("/api/v2/chat/session/start"),
            FakeResponse::json(200, R"({"session_id":"fi-session-2","message":"started"})"));
        server.on("POST", QStringLiteral("/api/agentic/chat/session/hydrate"),
            FakeResponse::json(200, R"({"session_id":"fi-session-2","message":"ok"})"));
        server.on("POST", kRunsResult, FakeResponse::json(200, "{}"));
        server.on("POST", QStringLiteral("/api/agentic/chat/stream"),
            FakeResponse::scriptedEventStream([&server](const ChunkWriter &write) {
                using namespace std::chrono_literals;
                // A reply without the newer protocol's start: the message's text is the line
                // of the tool running until the next text replaces it.
                write("data: {\"type\":\"tool_instruction\",\"tool\":\"get_users_tags\","
                      "\"tool_call_id\":\"fi2\",\"arguments\":{}}\n\n");
                if (!server.waitForRequests(kRunsResult, 1, 60s) || !s_read.try_acquire_for(60s))
                    return false;
                write("data: {\"type\":\"tool_instruction\",\"tool\":\"velmora_query\","
                      "\"tool_call_id\":\"fi3\",\"arguments\":{\"metrics\":[\"training."
                      "distance\"],\"dateRange\":{\"type\":\"pastRolling7days\"},"
                      "\"rollupType\":\"sum\",\"limit\":10}}\n\n");
                if (!server.waitForRequests(kRunsResult, 2, 60s) || !s_read.try_acquire_for(60s))
                    return false;
                return write("data: {\"type\":\"done\"}\n\n");
            }));
    }

    /// Waits until the assistant's page shows a line of a running tool naming the tool as its
    /// card names it, in the language shown, and never by its key.
    QList<Shown> theRunningLine(const QString &tool, const QString &name, QStringList &missing)
    {
        const QString readable = toolDisplayName(tool);
        const auto line = [&]() -> bool {
            const QList<Shown> shown = shownTexts();
            return std::any_of(shown.begin(), shown.end(), [&](const Shown &s) {
                return s.text.startsWith(QString::fromUtf16(u"\U0001F6E0"))
                    && s.text.contains(readable);
            });
        };
        if (!waitUntil(line, 30000)) {
            if (qEnvironmentVariableIsSet("VELMORA_FINNISH_DUMP"))
                for (const Shown &s : shownTexts())
                    std::cout << "  shown: " << s.where.toStdString() << " = "
                              << s.text.toStdString() << std::endl;
            if (auto *chat = window()->findChild<AgentChatApp *>();
                chat && chat->notifier()->state().currentConversation)
                for (const AgentMessage &m :
                    chat->notifier()->state().currentConversation->messages)
                    std::cout << "  message " << int(m.status) << ": " << m.content.toStdString()
                              << std::endl;
            missing << QStringLiteral("no line says %1 is running").arg(readable);
            return {};
        }
        for (const Shown &s : shownTexts())
            if (s.text.startsWith(QString::fromUtf16(u"\U0001F6E0")) && s.text.contains(tool))
                missing << QStringLiteral("the running line names the tool by its key: \"%1\"")
                               .arg(s.text);
        return look(name);
    }

    QList<Shown> runTools(QStringList &missing)
    {
        EXPECT_NE(showPage(page::assistant), nullptr);
        auto *chat = window()->findChild<AgentChatApp *>();
        if (!chat || !chat->page()) {
            missing << QStringLiteral("no assistant");
            return {};
        }
        backend().clearRequests();
        chat->page()->sendMessage(QStringLiteral("42"));
        QList<Shown> shown = theRunningLine(
            QStringLiteral("get_users_tags"), QStringLiteral("assistant running a tool"), missing);
        s_read.release();
        if (!waitUntil([&] { return shownApprovalCard() != nullptr; }, 30000)) {
            missing << QStringLiteral("no approval card");
            return shown;
        }
        shownApprovalCard()->approve(QStringLiteral("fi3"));
        shown += theRunningLine(QStringLiteral("velmora_query"),
            QStringLiteral("assistant running an approved tool"), missing);
        s_read.release();
        if (!waitUntil([&] { return !chat->notifier()->state().isLoading; }, 30000))
            missing << QStringLiteral("the turn did not end");
        return shown;
    }
};

// Each place read in English, then in Finnish once it is chosen: no English, nothing the
// catalogue does not hold, no stored key, counts that read with their number, and the sessions a
// sport's name in the language shown finds.
TEST_F(FinnishInPassing, what_shows_while_typing_hovering_tapping_or_running_a_tool_speaks_finnish)
{
    standInToolsRunning();
    ASSERT_NE(startApp(StartOptions {QSize(kWidth, kHeight)}), nullptr);
    ASSERT_GT(importReferenceSessions(3), 0);
    planAWorkoutOfThreeSteps();
    addAChartOfUnnamedSeries();
    readyToRead();

    const Place places[] = {
        {QStringLiteral("palette typed a sport"),
            [this](QStringList &m) { return searchThePalette(m); }, [this] { closeThePalette(); }},
        {QStringLiteral("script session picker"),
            [this](QStringList &m) { return searchTheScriptsSessions(m); },
            [this] { leaveTheScriptsSessions(); }},
        {QStringLiteral("chart of unnamed series"),
            [this](QStringList &m) { return showTheUnnamedSeries(m); }},
        {QStringLiteral("composer mention domains"),
            [this](QStringList &m) { return listTheMentionDomains(m); },
            [this] { leaveTheComposer(); }},
        {QStringLiteral("composer counts"),
            [this](QStringList &m) { return readTheComposersCounts(m); }},
        {QStringLiteral("planned workout hover card"),
            [this](QStringList &m) { return hoverThePlannedWorkout(m); },
            [this] { leaveThePlannedWorkout(); }},
        // Left for a new conversation: the turn's message keeps the line it ended with.
        {QStringLiteral("assistant running tools"), [this](QStringList &m) { return runTools(m); },
            [this] { pressControl("NewConversation"); }},
        {QStringLiteral("activity classes tapped"),
            [this](QStringList &m) { return tapTheActivityClasses(m); },
            [this] { leaveTheActivityClasses(); }},
    };
    const auto visitPlace = [&](const Place &place, const char *when) {
        QStringList missing;
        QList<Shown> shown = place.reach(missing);
        place.leave();
        EXPECT_TRUE(missing.isEmpty()) << place.name.toStdString() << " " << when << ":\n  "
                                       << missing.join(QStringLiteral("\n  ")).toStdString();
        return shown;
    };
    QHash<QString, QSet<QString>> english;
    for (const Place &place : places)
        if (asked(place.name))
            for (const Shown &s : visitPlace(place, "in English"))
                english[place.name].insert(s.text);

    chooseLanguage("fi");
    for (const Place &place : places)
        if (asked(place.name))
            expectFinnish(Stop {place.name, page::home}, visitPlace(place, "after the switch"),
                english.value(place.name), "after the switch");
}

} // namespace
} // namespace velmora::test
