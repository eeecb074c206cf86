/*
 * Builds a welcome card of tappable rows that lead to sign-in, integrations, settings, adding a
 * widget and onboarding, and records that the user has seen it. Its data and page factories come
 * from one shared services object. The content is thrown away and built anew when the sign-in
 * state or the palette changes. A tapped row closes the dialog first and then opens its target
 * using local copies, as the view may be gone by then. The seen flag is saved by a queued call
 * from the destructor, or directly when onboarding is chosen.
 */
#include "kit/shell_frame/dialog/welcome_dialog.h"

#include "core/foundation/common/sign_in_state.h"
#include "core/foundation/l10n/texts/navigation_texts.h"
#include "core/foundation/l10n/texts/shell_texts.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/utils/kit_form.h"
#include "stores/settings/settings_notifier.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Each rule in the style sheet ends with a semicolon, so a caller can append its own rules, as the
// signed-in badge does. A letter spacing of 0 leaves that rule out.
QLabel *text(const QString &value, const QColor &color, int pixelSize, int weight, QWidget *parent,
    double letterSpacing = 0)
{
    auto *label = new QLabel(value, parent);
    label->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: %3;%4")
            .arg(cssColor(color))
            .arg(pixelSize)
            .arg(weight)
            .arg(letterSpacing != 0 ? QStringLiteral(" letter-spacing: %1px;").arg(letterSpacing)
                                    : QString()));
    return label;
}

/// A 40 × 40 tile with the glyph at 20 px in the row's colour on that colour at 10 %.
class GlyphTile : public QWidget
{
public:
    GlyphTile(char32_t glyph, QColor color, QWidget *parent)
        : QWidget(parent), m_glyph(glyph), m_color(color)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        p.fillPath(path, withAlpha(m_color, 0.10));
        p.setPen(m_color);
        p.setFont(lucideFont(20));
        p.drawText(rect(), Qt::AlignCenter, lucideGlyph(m_glyph));
    }

private:
    char32_t m_glyph;
    QColor m_color;
};

/// One tappable row over the full width.
class CompactRow : public QWidget
{
public:
    CompactRow(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    // Not used for painting; the labels show the text. These copies let rowTitles(),
    // rowSubtitles() and row() read a row without searching its labels.
    QString title, subtitle;

protected:
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the row cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        // Only the hover tint is drawn here; at rest the row shows just its child widgets.
        if (!m_hovered)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, withAlpha(kitTheme(this).scheme.onSurface, 0.05));
    }

private:
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

} // namespace

// A null services pointer is replaced by a default object, so the rest of the class can
// dereference m_services without checking. The individual entries may still be empty and are
// tested where they are used.
WelcomeDialog::WelcomeDialog(
    std::shared_ptr<const DesktopWindowTopBarServices> services, Close close, QWidget *parent)
    : QWidget(parent), m_services(services ? std::move(services)
                                           : std::make_shared<const DesktopWindowTopBarServices>()),
      m_close(std::move(close)), m_settings(m_services->welcome.settings)
{
    setObjectName(QStringLiteral("WelcomeDialog"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Without a sign-in state the dialog shows the signed-out row and does not listen for changes.
    if (const auto &signIn = m_services->welcome.signIn)
        connect(signIn.get(), &SignInState::changed, this, &WelcomeDialog::rebuild);
    rebuild();
}

WelcomeDialog::~WelcomeDialog()
{
    // Doing this in the destructor covers every way of closing, whether by a row, by the dialog's
    // own controls or by the parent going away.
    markSeen();
}

void WelcomeDialog::show(QWidget *context,
    std::shared_ptr<const DesktopWindowTopBarServices> services, bool useBottomSheet)
{
    VelmoraDialogOptions options;
    options.useBottomSheet = useBottomSheet;
    options.maxWidth = 440;
    VelmoraDialog::show<bool>(
        context,
        [services](QWidget *parent, DialogCloser<bool> closer) -> QWidget * {
            // The dialog's result carries nothing: closing passes an empty value and the handler
            // ignores it, as the rows do their work themselves.
            return new WelcomeDialog(
                services, [closer] { closer(std::nullopt); }, parent);
        },
        options, {}, [](std::optional<bool>) {});
}

void WelcomeDialog::markSeen()
{
    // Whatever closed the dialog, the user has seen it; the change lands after this frame.
    if (!m_settings || m_settings->settings().hasSeenWelcomeDialog)
        return;
    // The queued call owns this copy, which keeps the notifier alive until it runs. It must not
    // capture the dialog, since this function is called from the destructor.
    std::shared_ptr<SettingsNotifier> settings = m_settings;
    QMetaObject::invokeMethod(
        settings.get(),
        [settings] {
            // Checked again because the flag may have been set between queuing and running.
            if (settings->settings().hasSeenWelcomeDialog)
                return;
            // Copied when the call runs, not when it is queued, so settings changed in between are
            // kept.
            SettingsModel seen = settings->settings();
            seen.hasSeenWelcomeDialog = true;
            settings->updateSettings(seen);
        },
        Qt::QueuedConnection);
}

// Recreates the whole content from the current theme and sign-in state. Widget pointers obtained
// from row() before a rebuild are invalid afterwards.
void WelcomeDialog::rebuild()
{
    const AppTheme &theme = kitTheme(parentWidget() ? parentWidget() : this);
    const ColorScheme &s = theme.scheme;
    const QColor green = getGreen(theme.scheme.brightness);
    std::optional<SignedInUser> user;
    if (const auto &signIn = m_services->welcome.signIn)
        user = signIn->currentUser();
    m_signedIn = user.has_value();

    // Deleted at once and not later: the row lookups search all children by object name and would
    // otherwise find the old rows beside the new ones. Deletion also takes the old area out of the
    // layout.
    delete m_content;
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("WelcomeDialogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = scroll;
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(6);

    column->addWidget(text(tx(l10n::welcomeTitle), s.onSurface, 17, 700, body));
    column->addWidget(
        text(tx(l10n::welcomeQuickStart), withAlpha(s.onSurface, 0.6), 12, 400, body));
    // These helpers capture locals by reference, so they are good only within this function; the
    // row actions outlive it and capture just the dialog pointer.
    const auto divider = [&] {
        auto *line = new QFrame(body);
        line->setFixedHeight(1);
        line->setStyleSheet(
            QStringLiteral("background: %1;").arg(cssColor(withAlpha(s.onSurface, 0.12))));
        column->addSpacing(6);
        column->addWidget(line);
        column->addSpacing(6);
    };
    const auto sectionLabel = [&](const QString &value) {
        column->addWidget(text(value, withAlpha(s.onSurface, 0.4), 11, 600, body, 1.2));
    };
    // Adds one row. A widget passed as the end piece is handed over to the row and replaces the
    // chevron; without a colour the tile uses the theme's primary colour.
    const auto compactRow = [&](char32_t glyph, const QString &title, const QString &subtitle,
                                std::function<void()> action, QWidget *end = nullptr,
                                std::optional<QColor> colour = std::nullopt) {
        auto *row = new CompactRow(std::move(action), body);
        row->title = title;
        row->subtitle = subtitle;
        // The lookups below find rows by this name and cast them to CompactRow, so no other kind
        // of widget in the dialog may carry it.
        row->setObjectName(QStringLiteral("welcome_row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(6, 6, 6, 6);
        line->setSpacing(12);
        line->addWidget(new GlyphTile(glyph, colour.value_or(s.primary), row));
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(text(title, s.onSurface, 13, 500, row));
        if (!subtitle.isEmpty())
            texts->addWidget(text(subtitle, withAlpha(s.onSurface, 0.6), 11, 400, row));
        // The stretch gives the texts the spare width, which pushes the end piece to the right
        // edge.
        line->addLayout(texts, 1);
        if (end) {
            end->setParent(row);
            line->addWidget(end);
        } else {
            auto *chevron = new QLabel(lucideGlyph(glyph::chevronRight), row);
            chevron->setFont(lucideFont(16));
            chevron->setStyleSheet(
                QStringLiteral("color: %1; font-family: \"%2\";")
                    .arg(cssColor(withAlpha(s.onSurface, 0.3)), lucideFont(16).family()));
            line->addWidget(chevron);
        }
        column->addWidget(row);
    };

    divider();
    sectionLabel(tx(l10n::welcomeSetup));
    if (user) {
        // Created without a parent; compactRow() gives it one when it places the badge.
        auto *badge = text(tx(l10n::shellSignedIn), green, 11, 500, nullptr);
        badge->setObjectName(QStringLiteral("welcome_signed_in_badge"));
        badge->setStyleSheet(badge->styleSheet()
            + QStringLiteral(" background: %1; border-radius: 6px; padding: 2px 8px;")
                  .arg(cssColor(withAlpha(green, 0.12))));
        // When signed in, the first row shows the account's email and leads to the settings
        // instead of to sign-in.
        compactRow(
            glyph::circleCheck, tx(l10n::shellSignedIn), user->email, [this] { openSettings(); },
            badge, green);
    } else {
        compactRow(glyph::user, tx(l10n::welcomeSignInOrRegister), tx(l10n::welcomeSignInWhy),
            [this] { openSignIn(); });
    }
    compactRow(glyph::blocks, tx(l10n::welcomeAddIntegration), tx(l10n::welcomeAddIntegrationWhy),
        [this] { openIntegrations(); });
    divider();
    sectionLabel(tx(l10n::welcomeDashboard));
    compactRow(glyph::settings, tx(l10n::navPageSettings), tx(l10n::welcomeSettingsWhy),
        [this] { openSettings(); });
    compactRow(glyph::plus, tx(l10n::navAddWidget), tx(l10n::welcomeAddWidgetWhy),
        [this] { openAddWidget(); });
    compactRow(glyph::flag, tx(l10n::welcomeOpenOnboarding), tx(l10n::welcomeOnboardingWhy),
        [this] { openOnboarding(); });
    // Takes up spare height, so the rows stay together at the top when the area is taller than
    // they are.
    column->addStretch(1);
    scroll->setWidget(body);
    m_layout->addWidget(scroll);
    // The dialog routine sizes the dialog from the content's hint.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), 560));
    // The height stops at 560, so a 700 px body scrolls while a 480 px body fits whole. The width
    // has no such limit, because the horizontal scroll bar is off and wider content would be cut.
    scroll->setMinimumWidth(body->sizeHint().width());
}

QStringList WelcomeDialog::rowTitles() const
{
    QStringList titles;
    // The static cast relies on the object name alone: CompactRow has no Q_OBJECT macro, so
    // qobject_cast cannot be used on it.
    for (auto *row : findChildren<QWidget *>(QStringLiteral("welcome_row")))
        titles << static_cast<CompactRow *>(row)->title;
    return titles;
}

QStringList WelcomeDialog::rowSubtitles() const
{
    QStringList subtitles;
    // A row without a subtitle gives an empty string, which keeps this list the same length as
    // rowTitles().
    for (auto *row : findChildren<QWidget *>(QStringLiteral("welcome_row")))
        subtitles << static_cast<CompactRow *>(row)->subtitle;
    return subtitles;
}

// Matches the translated title exactly, so the result depends on the language in use; null when no
// row has that title.
QWidget *WelcomeDialog::row(const QString &title) const
{
    for (auto *row : findChildren<QWidget *>(QStringLiteral("welcome_row")))
        if (static_cast<CompactRow *>(row)->title == title)
            return row;
    return nullptr;
}

void WelcomeDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colours are written into style sheets and tiles when the rows are built, so a palette
    // change does not reach them without a rebuild.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

namespace {

/// The page frame around a page with a header bar, pushed over the navigator.
void pushFramedPage(const std::shared_ptr<const DesktopWindowTopBarServices> &services,
    const QString &title, const std::function<QWidget *(QWidget *)> &page)
{
    const auto &welcome = services->welcome;
    // With no navigator to push onto, nothing is built.
    QWidget *host = welcome.navigatorContext ? welcome.navigatorContext() : nullptr;
    if (!host)
        return;
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(frame);
    header->setObjectName(QStringLiteral("framed_page_header"));
    header->setFixedHeight(44);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 0, 8, 0);
    auto *back = new VelmoraIconButton(glyph::arrowLeft, {}, tx(l10n::commonBack), 20, header);
    back->setObjectName(QStringLiteral("framed_page_back"));
    // Set after construction because the handler needs the button itself as the context to pop
    // from.
    back->setOnPressed([back] { MobileNavigationHelper::pop(back); });
    row->addWidget(back);
    auto *label = new QLabel(title, header);
    label->setObjectName(QStringLiteral("framed_page_title"));
    QFont font = label->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    row->addWidget(label, 1);
    column->addWidget(header);
    // A missing factory, or one that returns null, still gives a page with a working header; the
    // stretch holds that header at the top.
    if (QWidget *content = page ? page(frame) : nullptr)
        column->addWidget(content, 1);
    else
        column->addStretch(1);
    MobileNavigationHelper::push(host, new WindowButtonScaffold(frame, services));
}

} // namespace

// Each action keeps what it needs before the close, which may end this view.
void WelcomeDialog::openSettings()
{
    // This copy keeps the services, and the page factory inside them, alive if closing destroys
    // the dialog. After m_close() only locals may be used, which is also why pushFramedPage() is a
    // free function.
    auto services = m_services;
    if (m_close)
        m_close();
    pushFramedPage(services, tx(l10n::navPageSettings), services->welcome.settingsPage);
}

void WelcomeDialog::openIntegrations()
{
    // Follows the same order as openSettings(): copy, close, then push.
    auto services = m_services;
    if (m_close)
        m_close();
    pushFramedPage(services, tx(l10n::navPageIntegrations), services->welcome.integrationsPage);
}

void WelcomeDialog::openSignIn()
{
    auto services = m_services;
    // Fetched before the close; it may be null, and the opener receives it as it is.
    QWidget *context
        = services->welcome.navigatorContext ? services->welcome.navigatorContext() : nullptr;
    if (m_close)
        m_close();
    if (services->welcome.openSignIn)
        services->welcome.openSignIn(context);
}

void WelcomeDialog::openAddWidget()
{
    auto services = m_services;
    // A guarded pointer, because the opening is queued and this widget could be destroyed before
    // it runs.
    QPointer<QWidget> context
        = services->welcome.navigatorContext ? services->welcome.navigatorContext() : nullptr;
    // Copied by value so that the queued call depends on neither the dialog nor the services
    // object.
    const auto open = services->welcome.openAddWidgetDialog;
    if (m_close)
        m_close();
    if (!context || !open)
        return;
    // After the next frame, when the welcome dialog is gone.
    QMetaObject::invokeMethod(
        context.data(),
        [context, open] {
            // Tested again when the call runs, since the earlier check covers only the moment of
            // queuing.
            if (context)
                open(context);
        },
        Qt::QueuedConnection);
}

void WelcomeDialog::openOnboarding()
{
    auto services = m_services;
    // The settings are needed after the close, when the member may no longer exist.
    auto settings = m_settings;
    if (m_close)
        m_close();
    // Set before the onboarding shows, so the dialog's own closing changes nothing more.
    if (settings && !settings->settings().hasSeenWelcomeDialog) {
        // If the destructor has already queued its own update, that call finds the flag set and
        // returns; if the dialog is destroyed later, markSeen() stops at its first check.
        SettingsModel seen = settings->settings();
        seen.hasSeenWelcomeDialog = true;
        settings->updateSettings(seen);
    }
    QWidget *host
        = services->welcome.navigatorContext ? services->welcome.navigatorContext() : nullptr;
    // The flag is already stored here, so the welcome counts as seen even when there is no
    // navigator to show the onboarding.
    if (!host)
        return;
    // Built without a parent and pushed only if the factory returns a screen.
    QWidget *screen = services->welcome.onboardingScreen
        ? services->welcome.onboardingScreen(nullptr)
        : nullptr;
    if (screen)
        MobileNavigationHelper::push(host, screen);
}

} // namespace velmora

#include "moc_welcome_dialog.cpp"
