/*
 * Builds the small widgets the settings pages share: labels, dividers, cards, choice and switch
 * rows, the database path line, avatars and the account card. Theme colours and fonts are read
 * when a label is built or a choice row is painted. Both kinds of row keep the value they were
 * built with and report a click through a callback, so a newly stored value needs a new row.
 * Account and backup texts come from the rules functions, which followLastBackupTime also asks for
 * the time of its next update. UserInfoCard is put together from the other pieces here.
 */
#include "views/settings_pages/settings_page_parts.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/settings_texts.h"
#include "core/foundation/l10n/texts/shell_texts.h"
#include "core/foundation/logger.h"
#include "kit/query_pickers/data_display/display_controls.h"
#include "kit/query_pickers/input/column_selector.h"
#include "kit/ui_kit/card/velmora_card.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/form/settings_forms.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "views/authentication/velmora_user.h"
#include "views/settings_pages/settings_page_rules.h"

#include <algorithm>

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Returns a reference into the theme, which must outlive it; settingsLabel holds its theme in a
// local variable for that. An unknown slot name falls back to bodyMedium.
const TextStyle &slotOf(const AppTheme &theme, const QString &slot)
{
    if (slot == QStringLiteral("titleLarge"))
        return theme.titleLarge;
    if (slot == QStringLiteral("titleMedium"))
        return theme.titleMedium;
    if (slot == QStringLiteral("titleSmall"))
        return theme.titleSmall;
    if (slot == QStringLiteral("bodySmall"))
        return theme.bodySmall;
    if (slot == QStringLiteral("labelMedium"))
        return theme.labelMedium;
    return theme.bodyMedium;
}

} // namespace

// The label must already show its first text: this only arms a timer that writes the later ones.
// Each timeout arms the next wait, until the age reaches seven days and no wait comes back. The
// clock is kept by pointer, so it must outlive the label.
void followLastBackupTime(
    QLabel *label, BackupLocation location, const DateTime &last, const Clock &clock)
{
    // As a child of the label, the timer is deleted along with it.
    auto *timer = new QTimer(label);
    timer->setSingleShot(true);
    const Clock *source = &clock;
    // At an age of 90 seconds the wait is 30 seconds, so the timer starts with 30005 ms. An age
    // counted in days can give a wait of up to 24 hours; it is cut to one hour, and the wake-ups
    // in between just measure the wait again.
    const auto arm = [timer, last, source] {
        if (auto wait = lastBackupLineChangesIn(last, source->now()))
            // A few milliseconds past the change, so the age read then is already the next one.
            timer->start(int(std::min<int64_t>(wait->inMilliseconds() + 5, 3'600'000)));
    };
    QObject::connect(timer, &QTimer::timeout, label, [label, location, last, source, arm] {
        if (auto line = lastBackupLine(location, last, AppLocalizations::current(), *source))
            label->setText(*line);
        // Armed again from a fresh reading of the clock, so late timeouts do not add up.
        arm();
    });
    arm();
}

QLabel *settingsLabel(const QString &text, const QString &slot, QWidget *parent,
    std::optional<QColor> color, const QString &objectName)
{
    const AppTheme theme = appThemeOf(parent);
    const TextStyle &style = slotOf(theme, slot);
    auto *label = new QLabel(text, parent);
    // Titles stay on one line; texts wrap.
    label->setWordWrap(!slot.startsWith(QStringLiteral("title")));
    // Names and paths can hold any characters; as plain text an angle bracket shows as typed
    // instead of starting markup.
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    // The application's style sheet sets label sizes, so the size goes in the label's own sheet;
    // the same font set beforehand makes wrapped lines measure their real height before polish.
    QFont font = label->font();
    font.setPointSizeF(style.sizePt);
    font.setWeight(QFont::Weight(std::clamp(style.weight, 100, 900)));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2pt; font-weight: %3;")
                             .arg(cssColor(color.value_or(theme.scheme.onSurface)))
                             .arg(style.sizePt)
                             .arg(style.weight));
    // An unwrapped label gets its font's height plus 2 pixels as a floor, so a tight layout cannot
    // squeeze the line.
    if (!label->wordWrap())
        label->setMinimumHeight(QFontMetrics(font).height() + 2);
    return label;
}

QLabel *settingsTitleLabel(const QString &text, QWidget *parent)
{
    // One line with the height of its own font: a wrapped label is measured in the
    // application's font and clips the descenders.
    QLabel *label = settingsLabel(text, QStringLiteral("bodyMedium"), parent);
    // The slot name does not start with "title", so settingsLabel turned wrapping on and set no
    // minimum height. Both are settled here.
    label->setWordWrap(false);
    label->setMinimumHeight(QFontMetrics(label->font()).height() + 2);
    return label;
}

QWidget *settingsDivider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAttribute(Qt::WA_StyledBackground);
    QColor colour = appThemeOf(parent).outlineColor;
    colour.setAlphaF(0.35f);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(colour)));
    return line;
}

// The caller fills the column after the call. The content pointer is written each time, so it must
// point to a variable. The card's padding is the only inset, which is why the column has no
// margins.
QWidget *settingsCard(QWidget *parent, QVBoxLayout **content)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *card = new VelmoraCard(body, parent);
    card->setPadding(16);
    *content = column;
    return card;
}

SettingsChoiceRow::SettingsChoiceRow(const QString &title, const QString &subtitle, bool selected,
    std::function<void()> onChosen, QWidget *parent)
    : QWidget(parent), m_title(title), m_selected(selected), m_onChosen(std::move(onChosen))
{
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    // The left margin of 32 keeps the texts clear of the mark, which paintEvent draws from x 4 to
    // 22.
    column->setContentsMargins(32, 4, 0, 4);
    column->setSpacing(2);
    QLabel *titleLabel = settingsTitleLabel(title, this);
    column->addWidget(titleLabel);
    if (!subtitle.isEmpty())
        column->addWidget(settingsLabel(
            subtitle, QStringLiteral("bodySmall"), this, appThemeOf(parent).iconColor));
    // Runs after both labels exist, so that clicks on either text land on the row itself.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// m_selected is left alone: it is set only in the constructor. With an empty callback a click does
// nothing.
void SettingsChoiceRow::choose()
{
    if (m_onChosen)
        m_onChosen();
}

// Acts on release: moving the pointer off the row before letting go cancels the click.
void SettingsChoiceRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        choose();
}

void SettingsChoiceRow::paintEvent(QPaintEvent *)
{
    const AppTheme theme = appThemeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF mark(4, 8, 18, 18);
    p.setPen(QPen(m_selected ? theme.scheme.primary : theme.iconColor, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.scheme.primary);
        // An inset of 4.5 on each side of the 18 pixel ring leaves a dot 9 pixels wide in its
        // centre.
        p.drawEllipse(mark.adjusted(4.5, 4.5, -4.5, -4.5));
    }
}

SettingsSwitchRow::SettingsSwitchRow(const QString &title, const QString &subtitle, bool value,
    std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), m_title(title), m_value(value)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *titleLabel = settingsTitleLabel(title, this);
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty())
        texts->addWidget(settingsLabel(
            subtitle, QStringLiteral("bodySmall"), this, appThemeOf(parent).iconColor));
    row->addLayout(texts, 1);
    m_switch = new VelmoraSwitch(this);
    m_switch->setChecked(value);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // The switch shows what is stored: a click asks for the other value and the holder's
    // notification moves the switch.
    connect(m_switch, &QAbstractButton::clicked, this, [this, onChanged = std::move(onChanged)] {
        // The button has already flipped itself when clicked arrives, so it is set back first,
        // with its signals blocked so that listeners see no change. If m_value is false, the click
        // turns the switch on, the next line turns it off and onChanged gets true. The blocker
        // lasts until the lambda ends, so onChanged must not delete the row while it runs.
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(m_value);
        if (onChanged)
            onChanged(!m_value);
    });
}

SettingsDatabasePathLine::SettingsDatabasePathLine(
    const QString &path, std::function<bool(const QUrl &)> openFolder, QWidget *parent)
    : QLabel(parent), m_path(path), m_openFolder(std::move(openFolder))
{
    setObjectName(QStringLiteral("settings_current_location"));
    // Rich text is needed for the coloured, underlined path, so the path has to be escaped: a
    // folder name with "&" could otherwise be read as markup.
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    followUiLanguage(this, [this] {
        // The path goes into the span first and the finished span into the sentence, so a "%1"
        // inside the path is not replaced by a later arg call.
        setText(tx(l10n::setCurrentLocation)
                    .arg(QStringLiteral(
                        "<span style=\"color:#2196F3; text-decoration: underline;\">%1</span>")
                             .arg(m_path.toHtmlEscaped())));
    });
    setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appThemeOf(parent).scheme.onSurface)));
    setCursor(Qt::PointingHandCursor);
    setToolTip(tx(l10n::setOpenInFileExplorer));
}

// "/data/app/main.db" gives the local file URL of "/data/app". A relative path is resolved against
// the working directory.
QUrl SettingsDatabasePathLine::folderUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

void SettingsDatabasePathLine::reveal()
{
    if (m_path.isEmpty())
        return;
    // The folder goes to the desktop's opener as a URL: no shell ever sees the path.
    const QUrl folder = folderUrl(m_path);
    // An empty m_openFolder means the desktop's own opener. Either way false means failure, which
    // is only logged, without the path.
    const bool opened = m_openFolder ? m_openFolder(folder) : QDesktopServices::openUrl(folder);
    if (!opened)
        getLogger("settings")
            .error(QStringLiteral("Error opening file location"),
                QStringLiteral("the file manager could not be started"));
}

// A release outside the label goes to QLabel. Inside, the event is accepted for any button, though
// only left and right do something.
void SettingsDatabasePathLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        return QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        reveal();
    else if (event->button() == Qt::RightButton)
        showMenu(event->globalPosition().toPoint());
    event->accept();
}

void SettingsDatabasePathLine::showMenu(const QPoint &globalPos)
{
    QWidget *overlay = window();
    // The menu is anchored to a 40 by 40 pixel square with its corner at the click, in the
    // window's coordinates rather than the label's.
    const QRect square(overlay->mapFromGlobal(globalPos), QSize(40, 40));
    VelmoraMenuItem copy;
    copy.icon = glyph::copy;
    copy.label = tx(l10n::setCopyToClipboard);
    // The action holds its own copy of the path, so it does not depend on the label, and the
    // clipboard gets the unescaped text.
    copy.onTap = [path = m_path] { QGuiApplication::clipboard()->setText(path); };
    showComponentKitMenu(this, {copy}, square, [](VoidResult) {});
}

SettingsAvatar::SettingsAvatar(
    const QString &text, QColor color, int sizePx, int fontPx, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color), m_fontPx(fontPx)
{
    setFixedSize(sizePx, sizePx);
    setObjectName(QStringLiteral("settings_avatar"));
}

// The avatar is returned without a parent, so the caller owns it until it is given one.
SettingsAvatar *SettingsAvatar::withGlyph(char32_t glyph, QColor color, int sizePx, int glyphPx)
{
    auto *avatar = new SettingsAvatar(lucideGlyph(glyph), color, sizePx, glyphPx);
    avatar->m_glyph = true;
    return avatar;
}

void SettingsAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()));
    // m_glyph picks the font, since an icon's code point has its picture only in the icon font.
    // The size is in pixels, like the circle's, so the two stay in proportion: 20 in 48 on the
    // account card.
    QFont font = m_glyph ? lucideFont(m_fontPx) : p.font();
    font.setPixelSize(m_fontPx);
    if (!m_glyph)
        font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// Everything is built once from userInfo, and only the shown texts are kept, so a changed user
// needs a new card.
UserInfoCard::UserInfoCard(const VelmoraUserInfo &userInfo,
    const std::function<std::optional<QString>(const QString &)> &integrationLabel, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UserInfoCard"));
    const VelmoraUser &user = userInfo.user;
    m_avatar = accountInitial(user.displayName, user.email);
    m_name = accountDisplayName(user.displayName, user.email);
    const AppTheme theme = appThemeOf(parent);

    QVBoxLayout *column = nullptr;
    QWidget *card = settingsCard(this, &column);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(new SettingsAvatar(m_avatar, QColor(0x21, 0x96, 0xF3), 48, 20, card));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(settingsLabel(m_name, QStringLiteral("titleLarge"), card, std::nullopt,
        QStringLiteral("user_info_name")));
    names->addWidget(
        settingsLabel(tx(l10n::shellSignedIn), QStringLiteral("bodySmall"), card, theme.iconColor));
    row->addLayout(names, 1);
    column->addLayout(row);

    const QStringList integrations = distinctIntegrationNames(userInfo.integrations);
    // Without integrations the card ends after the name row and m_chips stays empty.
    if (integrations.isEmpty())
        return;
    column->addWidget(settingsDivider(card));
    column->addWidget(
        settingsLabel(tx(l10n::setActiveIntegrations), QStringLiteral("titleMedium"), card));
    // Many integrations wrap onto more lines instead of widening the card.
    auto *chipsHost = new QWidget(card);
    auto *chips = new WrapLayout(chipsHost, 8);
    for (const QString &name : integrations) {
        // The callback may be empty or return none; the chip then shows the integration's raw
        // name.
        const std::optional<QString> label
            = integrationLabel ? integrationLabel(name) : std::nullopt;
        auto *chip = new IntegrationChip(name, label.value_or(name), chipsHost);
        m_chips << chip->text();
        chips->addWidget(chip);
    }
    column->addWidget(chipsHost);
}

} // namespace velmora

#include "moc_settings_page_parts.cpp"
