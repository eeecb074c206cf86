#include "kit/ui_kit/utils/ui_language.h"

#include "core/foundation/l10n/catalogue.h"
#include "kit/ui_kit/button/velmora_buttons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace velmora {
namespace {

class LanguageFollower : public QObject
{
public:
    LanguageFollower(QWidget *owner, std::function<void()> retranslate)
        : QObject(owner), m_retranslate(std::move(retranslate))
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange && watched == parent())
            m_retranslate();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_retranslate;
};

/// Which catalogue entry a text comes from, so that it can be written in either language: a
/// plain entry, or a form with one argument (data kept as it is, or a catalogue text of its own),
/// as shown or in capitals (section headers).
struct Origin
{
    int entry = -1;
    bool withArgument = false;
    int argumentEntry = -1;
    QString argument;
    bool upper = false;
};

/// The catalogue's texts of one language put into the other. The swap never guesses: a text
/// that entries with different forms in the other language share ("Juoksu" the sport and the
/// command) has no origin here, and is left to its view.
class TextMap
{
public:
    TextMap(const AppLocalizations &from, const AppLocalizations &to)
        : m_texts(allLocalizedTexts()), m_to(to)
    {
        for (int i = 0; i < int(m_texts.size()); ++i) {
            const QString form = from(*m_texts[i]);
            m_plain[form].push_back(i);
            m_upper[form.toUpper()].push_back(i);
            // A text made of one catalogue form and one argument ("Visualizations (1)").
            if (form.count(QStringLiteral("%1")) == 1 && !form.contains(QStringLiteral("%2"))
                && form.size() - 2 >= 3)
                m_formEntries[form].push_back(i);
        }
        for (auto it = m_formEntries.cbegin(); it != m_formEntries.cend(); ++it) {
            const qsizetype at = it.key().indexOf(QStringLiteral("%1"));
            m_forms.push_back({it.key().left(at), it.key().mid(at + 2), it.value()});
        }
        // The form that holds most of the text wins: "Zone 1 Name" is "Zone %1 Name", not
        // "Zone %1" with "1 Name" in it.
        std::stable_sort(m_forms.begin(), m_forms.end(), [](const Form &a, const Form &b) {
            return a.head.size() + a.tail.size() > b.head.size() + b.tail.size();
        });
    }

    /// The entry the text comes from, or nothing when it is no catalogue text or the form of
    /// entries that read differently in the other language.
    std::optional<Origin> origin(const QString &text) const
    {
        if (text.isEmpty())
            return std::nullopt;
        if (const auto it = m_plain.constFind(text); it != m_plain.constEnd())
            return sole(*it, false);
        if (const auto it = m_upper.constFind(text); it != m_upper.constEnd())
            return sole(*it, true);
        for (const Form &f : m_forms) {
            if (text.size() <= f.head.size() + f.tail.size() || !text.startsWith(f.head)
                || !text.endsWith(f.tail))
                continue;
            const QString argument
                = text.mid(f.head.size(), text.size() - f.head.size() - f.tail.size());
            std::optional<Origin> found = sole(f.entries, false);
            if (!found)
                return std::nullopt;
            found->withArgument = true;
            // The argument is data (a count, a number) or a catalogue text itself; a stored
            // name that happens to end as a form does ("Evening run avg") is no form's text.
            if (std::none_of(
                    argument.cbegin(), argument.cend(), [](QChar c) { return c.isLetter(); })) {
                found->argument = argument;
                return found;
            }
            const auto inner = m_plain.constFind(argument);
            if (inner == m_plain.constEnd())
                continue;
            const std::optional<Origin> word = sole(*inner, false);
            if (!word)
                return std::nullopt;
            found->argumentEntry = word->entry;
            return found;
        }
        return std::nullopt;
    }

    /// The origin written in the language switched to.
    QString to(const Origin &o) const { return written(o, m_to); }

    /// What the widget keeps of a text the swap set: its origin and the text itself, so that
    /// a text the view has set since is not taken for it.
    static QVariant kept(const Origin &o, const QString &shown)
    {
        return QVariantList {o.entry, o.withArgument, o.argumentEntry, o.argument, o.upper, shown};
    }
    /// The origin kept with the text shown, when the widget still shows that text.
    std::optional<Origin> remembered(const QVariant &kept, const QString &text) const
    {
        const QVariantList k = kept.toList();
        if (k.size() != 6 || k[5].toString() != text)
            return std::nullopt;
        const Origin o {k[0].toInt(), k[1].toBool(), k[2].toInt(), k[3].toString(), k[4].toBool()};
        const auto valid = [&](int i) { return i >= 0 && i < int(m_texts.size()); };
        if (!valid(o.entry) || (o.argumentEntry >= 0 && !valid(o.argumentEntry)))
            return std::nullopt;
        return o;
    }

private:
    struct Form
    {
        QString head, tail;
        QList<int> entries;
    };

    /// The first of the entries, when all of them read the same in the other language (in
    /// capitals, when shown so).
    std::optional<Origin> sole(const QList<int> &entries, bool upper) const
    {
        const auto written = [&](int i) {
            const QString text = m_to(*m_texts[i]);
            return upper ? text.toUpper() : text;
        };
        const QString first = written(entries.front());
        for (int i : entries)
            if (written(i) != first)
                return std::nullopt;
        Origin o;
        o.entry = entries.front();
        o.upper = upper;
        return o;
    }

    QString written(const Origin &o, const AppLocalizations &language) const
    {
        QString text = language(*m_texts[o.entry]);
        if (o.withArgument)
            text
                = text.arg(o.argumentEntry >= 0 ? language(*m_texts[o.argumentEntry]) : o.argument);
        return o.upper ? text.toUpper() : text;
    }

    const std::vector<const LocalizedText *> &m_texts;
    const AppLocalizations &m_to;
    QHash<QString, QList<int>> m_plain;
    QHash<QString, QList<int>> m_upper;
    QHash<QString, QList<int>> m_formEntries;
    std::vector<Form> m_forms;
};

/// Puts one text of a widget into the other language. What the swap set is kept on the holder
/// by slot, and the next switch takes that entry back, not whichever entry shares its form. A
/// menu item's shortcut after a tab is kept.
template<typename Get, typename Set>
void swapText(const TextMap &map, QObject *holder, const QByteArray &slot, Get get, Set set)
{
    const QString text = get();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString head = tab < 0 ? text : text.left(tab);
    const QString shortcut = tab < 0 ? QString() : text.mid(tab);
    const QByteArray property = "velmoraTextOrigin." + slot;
    std::optional<Origin> origin;
    if (const QVariant kept = holder->property(property); kept.isValid())
        origin = map.remembered(kept, text);
    if (!origin)
        origin = map.origin(head);
    if (!origin) {
        holder->setProperty(property, QVariant());
        return;
    }
    const QString other = map.to(*origin) + shortcut;
    if (other != text)
        set(other);
    holder->setProperty(property, TextMap::kept(*origin, other));
}

void retranslateActions(const TextMap &map, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        const QString text = action->text();
        swapText(
            map, action, "toolTip", [&] { return action->toolTip(); },
            [&](const QString &t) { action->setToolTip(t); });
        swapText(
            map, action, "text", [&] { return text; },
            [&](const QString &t) { action->setText(t); });
        if (QMenu *menu = action->menu()) {
            swapText(
                map, menu, "title", [&] { return menu->title(); },
                [&](const QString &t) { menu->setTitle(t); });
            retranslateActions(map, menu->actions());
        }
    }
}

void retranslateWidget(const TextMap &map, QWidget *w)
{
    swapText(
        map, w, "windowTitle", [&] { return w->windowTitle(); },
        [&](const QString &t) { w->setWindowTitle(t); });
    if (auto *button = qobject_cast<VelmoraButtonBase *>(w)) {
        swapText(
            map, w, "toolTip", [&] { return button->tooltipText(); },
            [&](const QString &t) { button->setTooltipText(t); });
    } else if (auto *icon = qobject_cast<VelmoraIconButton *>(w)) {
        swapText(
            map, w, "toolTip", [&] { return icon->tooltipText(); },
            [&](const QString &t) { icon->setTooltipText(t); });
    } else {
        swapText(
            map, w, "toolTip", [&] { return w->toolTip(); },
            [&](const QString &t) { w->setToolTip(t); });
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        swapText(
            map, w, "text", [&] { return label->text(); },
            [&](const QString &t) { label->setText(t); });
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        swapText(
            map, w, "text", [&] { return button->text(); },
            [&](const QString &t) { button->setText(t); });
    } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
        swapText(
            map, w, "placeholder", [&] { return line->placeholderText(); },
            [&](const QString &t) { line->setPlaceholderText(t); });
    } else if (auto *edit = qobject_cast<QTextEdit *>(w)) {
        swapText(
            map, w, "placeholder", [&] { return edit->placeholderText(); },
            [&](const QString &t) { edit->setPlaceholderText(t); });
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        swapText(
            map, w, "placeholder", [&] { return plain->placeholderText(); },
            [&](const QString &t) { plain->setPlaceholderText(t); });
    } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
        swapText(
            map, w, "title", [&] { return group->title(); },
            [&](const QString &t) { group->setTitle(t); });
    } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            swapText(
                map, w, "tab" + QByteArray::number(i), [&] { return tabs->tabText(i); },
                [&](const QString &t) { tabs->setTabText(i, t); });
            swapText(
                map, w, "tabToolTip" + QByteArray::number(i), [&] { return tabs->tabToolTip(i); },
                [&](const QString &t) { tabs->setTabToolTip(i, t); });
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (!combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                swapText(
                    map, w, "item" + QByteArray::number(i), [&] { return combo->itemText(i); },
                    [&](const QString &t) { combo->setItemText(i, t); });
    } else if (auto *menu = qobject_cast<QMenu *>(w)) {
        swapText(
            map, w, "title", [&] { return menu->title(); },
            [&](const QString &t) { menu->setTitle(t); });
    }
    retranslateActions(map, w->actions());
}

} // namespace

QString retranslatedText(const QString &text)
{
    // Each language's forms apart: a caption already in the language shown stays as it is, so a
    // caption kept as given reads its own words again after two switches, even where another
    // entry shares its form in the other language ("Maksimisyke" is "Max HR" too).
    static const std::array<QHash<QString, const LocalizedText *>, 2> byForm = [] {
        std::array<QHash<QString, const LocalizedText *>, 2> forms;
        const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
        const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));
        for (const LocalizedText *entry : allLocalizedTexts()) {
            forms[0].insert(en(*entry), entry);
            forms[1].insert(fi(*entry), entry);
        }
        return forms;
    }();
    const bool finnish = AppLocalizations::current().language() == AppLocalizations::Language::fi;
    if (byForm[finnish].contains(text))
        return text;
    const auto it = byForm[!finnish].constFind(text);
    if (it != byForm[!finnish].constEnd())
        return tx(**it);
    // A text made of one catalogue text with one argument ("Zone 2 Name").
    struct Pattern
    {
        QRegularExpression form;
        const LocalizedText *entry;
        int length;
    };
    static const std::vector<Pattern> patterns = [] {
        std::vector<Pattern> list;
        const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
        const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));
        for (const LocalizedText *entry : allLocalizedTexts())
            for (const QString &form : {en(*entry), fi(*entry)})
                // A form with too little of its own ("W%1") would take texts that only begin
                // with the same letter.
                if (form.count(QStringLiteral("%1")) == 1 && !form.contains(QStringLiteral("%2"))
                    && form.size() - 2 >= 3) {
                    const QStringList parts = form.split(QStringLiteral("%1"));
                    list.push_back(
                        {QRegularExpression(QStringLiteral("^")
                             + QRegularExpression::escape(parts[0]) + QStringLiteral("(.+)")
                             + QRegularExpression::escape(parts[1]) + QStringLiteral("$")),
                            entry, int(form.size())});
                }
        // The form that holds most of the text wins: "Zone 1 Name" is "Zone %1 Name", not
        // "Zone %1" with "1 Name" in it.
        std::stable_sort(list.begin(), list.end(),
            [](const Pattern &a, const Pattern &b) { return a.length > b.length; });
        return list;
    }();
    for (const Pattern &p : patterns)
        if (const auto m = p.form.match(text); m.hasMatch())
            return tx(*p.entry).arg(m.captured(1));
    return text;
}

void retranslateShownTexts(const AppLocalizations &from, const AppLocalizations &to)
{
    if (from.language() == to.language()
        || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const TextMap map(from, to);
    for (QWidget *w : QApplication::allWidgets())
        retranslateWidget(map, w);
}

void followUiLanguage(QWidget *owner, std::function<void()> retranslate)
{
    if (!owner || !retranslate)
        return;
    retranslate();
    new LanguageFollower(owner, std::move(retranslate));
}

void onUiLanguageChange(QWidget *owner, std::function<void()> onChange)
{
    if (owner && onChange)
        new LanguageFollower(owner, std::move(onChange));
}

void showToolTip(QWidget *widget, const LocalizedText &text)
{
    followUiLanguage(widget, [widget, &text] { widget->setToolTip(tx(text)); });
}

} // namespace velmora
