#pragma once

#include "core/foundation/types/date_time.h"

#include <QObject>
#include <QString>

class QWidget;

namespace velmora {

/// A date pattern ("yyyy", "MM", "dd", "HH", "mm", "ss"; other characters as they stand) that
/// formats instants in their own zone.
struct VelmoraDateFormatter
{
    QString pattern;
    QString format(const DateTime &date) const;
};

/// Tells a view that the theme above it changed, so its dates are formatted again. One per view;
/// DateFormatHelper's listening operations make it on first use.
class ThemeDateFormatWatch : public QObject
{
    Q_OBJECT
public:
    explicit ThemeDateFormatWatch(QWidget *view);

Q_SIGNALS:
    void themeChanged();
};

/// Every date and time text of the query views, in the date format of the active theme
/// ("yyyy-MM-dd" without a theme or without a format in it). The operations that take a view and
/// do not end in WithoutListening register the view for the theme's change signal.
class DateFormatHelper
{
public:
    static QString formatDate(QWidget *context, const DateTime &date);
    static QString formatTime(const DateTime &date);
    static QString formatDateTime(QWidget *context, const DateTime &date);
    static QString formatDateTimeWithSecondsWithoutListening(
        const QWidget *context, const DateTime &date);
    static VelmoraDateFormatter getDateFormatterWithoutListening(const QWidget *context);
    static VelmoraDateFormatter getDateTimeFormatterWithoutListening(const QWidget *context);
    /// Without a view always "yyyy-MM-dd"; with one the theme's format.
    static VelmoraDateFormatter getSimpleDateFormatWithoutListening(
        const QWidget *context = nullptr);
    static VelmoraDateFormatter getDefaultDateFormatter();

    /// The theme date format of the view, without registering it.
    static QString themeDateFormat(const QWidget *context);
    /// The view's watch (made once); connect its themeChanged to the view's rebuild. Null for a
    /// null view.
    static ThemeDateFormatWatch *watch(QWidget *view);
};

} // namespace velmora
