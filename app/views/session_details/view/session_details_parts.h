#pragma once

#include <QFont>

class QLabel;
class QString;
class QWidget;

namespace velmora::session_details {

/// The small pieces every details section and the page share.
/// A section's title, painted by a widget of its own (no label, no sheet of its own).
QWidget *sectionTitle(const QString &text, QWidget *parent);
/// Gives a label a size and weight that the page's one style sheet applies (the application's
/// sheet sets label fonts; one sheet on the page is far cheaper than one per label).
void styleLabel(QLabel *label, int pixelSize, QFont::Weight weight);
/// The page's sheet for styleLabel, set on the top widget of a page.
const QString &detailsLabelStyleSheet();
/// A band of that height with a line a pixel high across its middle, painted by the band.
QWidget *divider(QWidget *parent, int bandHeight);
QWidget *loadingIcon(QWidget *parent);

} // namespace velmora::session_details
