#pragma once

#include <QFont>

class QLabel;
class QString;
class QWidget;

namespace velmora::session_details {

/// The small pieces every details section and the page share.
QLabel *sectionTitle(const QString &text, QWidget *parent);
/// Gives a label a size and weight that the page's one style sheet applies (the application's
/// sheet sets label fonts; one sheet on the page is far cheaper than one per label).
void styleLabel(QLabel *label, int pixelSize, QFont::Weight weight);
/// The page's sheet for styleLabel, set on the top widget of a page.
const QString &detailsLabelStyleSheet();
QWidget *divider(QWidget *parent, int bandHeight);
QWidget *loadingIcon(QWidget *parent);

} // namespace velmora::session_details
