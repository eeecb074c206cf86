// Shared components of the desktop shell over the UI kit: cards, list rows, help, notices,
// sport icons. They draw what they are given and know no store.
#pragma once

#include "core/foundation/l10n/texts/integration_page_texts.h"
#include "kit/ui_kit/card/velmora_card.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace velmora {

/// The card frame of settings pages, messages, widgets and lists: the kit's card, never
/// selected. A width given by the caller is accepted and changes nothing.
class VelmoraPlatformCard : public VelmoraCard
{
    Q_OBJECT
public:
    VelmoraPlatformCard(QWidget *child, int margin, std::optional<int> padding = std::nullopt,
        bool hoverHighlight = false, std::optional<double> width = std::nullopt,
        QWidget *parent = nullptr);
};

struct IntegrationConnectionStatusOptions
{
    bool connected = false;
    QString connectedLabel = tx(l10n::ipConnected);
    QString notConnectedLabel = tx(l10n::ipNotConnected);
    QString detail;
    QWidget *action = nullptr;
    bool fullWidth = false;
};

/// Whether an integration is connected; detail and action show only when it is.
class IntegrationConnectionStatusCard : public QWidget
{
    Q_OBJECT
public:
    explicit IntegrationConnectionStatusCard(
        IntegrationConnectionStatusOptions options, QWidget *parent = nullptr);

    static constexpr int maxWidthPx = 500;
    QColor borderColor() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QWidget *action() const { return m_options.action; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IntegrationConnectionStatusOptions m_options;
    QLabel *m_title;
    QLabel *m_detail = nullptr;
};

} // namespace velmora
