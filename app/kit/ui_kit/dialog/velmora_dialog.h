#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

enum class VelmoraDialogActionStyle { cancel, primary, destructive };

/// One button of a dialog; pressing it closes the dialog with value (none when absent).
template<typename T> struct VelmoraDialogAction
{
    QString label;
    std::optional<T> value;
    VelmoraDialogActionStyle style = VelmoraDialogActionStyle::primary;
};

/// Called exactly once on the interface thread when the dialog has closed: the value it closed
/// with, or none when it was dismissed (or its window went away).
template<typename T> using DialogDone = std::function<void(std::optional<T>)>;
/// Handed to content: closes the dialog with a value or none; the first call wins.
template<typename T> using DialogCloser = std::function<void(std::optional<T>)>;
/// Builds the dialog's content under parent. An empty builder, or one returning null, is no
/// content.
template<typename T>
using DialogContent = std::function<QWidget *(QWidget *parent, DialogCloser<T>)>;

struct VelmoraDialogOptions
{
    QString title;
    QString message;
    std::optional<QColor> barrierColor;
    bool barrierDismissible = true;
    std::optional<int> maxWidth;
    std::optional<int> maxHeight;
    bool useBottomSheet = false;
    bool useComponentKitDialog = true;
};

struct VelmoraPageSheetOptions
{
    QString title;
    /// A view at the right of the header, in place of the close button.
    std::function<QWidget *(QWidget *parent)> trailing;
    bool showCloseButton = true;
    double initialHeightRatio = 0.92;
    double minHeightRatio = 0.5;
    double maxHeightRatio = 0.92;
    std::optional<QColor> barrierColor;
};

namespace detail {

struct DialogButtonLook
{
    QString label;
    VelmoraDialogActionStyle style;
};

/// The open dialog, untyped: the typed operations keep the result, the session closes once.
class DialogSession
{
public:
    virtual ~DialogSession() = default;
    virtual void close() = 0;
};

/// The typed result: filled by an action or the content, handed over once on close.
template<typename T> struct DialogResult
{
    std::optional<T> value;
    DialogDone<T> done;
    void finish()
    {
        if (auto d = std::exchange(done, nullptr))
            d(std::move(value));
    }
};

using ContentFactory = std::function<QWidget *(QWidget *parent, DialogSession &session)>;

void openDialog(QWidget *context, ContentFactory content, const VelmoraDialogOptions &options,
    std::vector<DialogButtonLook> buttons, std::function<void(int)> onAction,
    std::function<void()> onClosed);
void openPageSheet(QWidget *context, ContentFactory content, const VelmoraPageSheetOptions &options,
    std::function<void()> onClosed);
/// The two list pickers: onChosen gets the row's index before the close.
void openListPicker(QWidget *context, std::vector<std::function<QWidget *(QWidget *)>> rows,
    std::optional<size_t> selected, std::function<void(size_t)> onChosen,
    std::function<void()> onClosed);
void openLabelPicker(QWidget *context, const QString &title, std::vector<QString> labels,
    std::optional<size_t> selected, std::function<void(size_t)> onChosen,
    std::function<void()> onClosed);

template<typename T>
ContentFactory typedContent(DialogContent<T> content, std::shared_ptr<DialogResult<T>> result)
{
    if (!content)
        return {};
    return [content = std::move(content), result](QWidget *parent, DialogSession &session) {
        DialogSession *s = &session;
        return content(parent, [s, result](std::optional<T> value) {
            if (!result->done)
                return;
            result->value = std::move(value);
            s->close();
        });
    };
}

} // namespace detail

/// Every modal dialog, confirmation, page sheet and picker. Each operation opens over the
/// context's window and returns at once; done runs once when it closes. The general dialog's
/// form follows the kit's width class; the page sheet and the pickers look alike at every width.
class VelmoraDialog
{
public:
    template<typename T>
    static void show(QWidget *context, DialogContent<T> content, VelmoraDialogOptions options,
        std::vector<VelmoraDialogAction<T>> actions, DialogDone<T> done)
    {
        auto result = std::make_shared<detail::DialogResult<T>>();
        result->done = std::move(done);
        std::vector<detail::DialogButtonLook> buttons;
        for (const auto &a : actions)
            buttons.push_back({a.label, a.style});
        detail::openDialog(
            context, detail::typedContent<T>(std::move(content), result), options,
            std::move(buttons),
            [result, actions](int index) {
                if (index >= 0 && size_t(index) < actions.size())
                    result->value = actions[size_t(index)].value;
            },
            [result] { result->finish(); });
    }

    template<typename T>
    static void alert(QWidget *context, const QString &title, const QString &message,
        std::vector<VelmoraDialogAction<T>> actions, DialogDone<T> done)
    {
        VelmoraDialogOptions options;
        options.title = title;
        options.message = message;
        show<T>(context, {}, options, std::move(actions), std::move(done));
    }

    /// true from the confirm button, false from "Cancel", none when dismissed.
    static void confirm(QWidget *context, const QString &message, const QString &confirmText,
        const QString &title, DialogDone<bool> done);
    /// true from the delete button, false from the cancel button, none when dismissed; empty
    /// button texts stand for "Cancel" and "Delete" in the language shown.
    static void confirmDestructive(QWidget *context, const QString &message, const QString &title,
        DialogDone<bool> done, const QString &cancelText = {}, const QString &deleteText = {});

    template<typename T>
    static void showPageSheet(QWidget *context, DialogContent<T> content,
        VelmoraPageSheetOptions options, DialogDone<T> done)
    {
        auto result = std::make_shared<detail::DialogResult<T>>();
        result->done = std::move(done);
        detail::openPageSheet(context, detail::typedContent<T>(std::move(content), result), options,
            [result] { result->finish(); });
    }

    /// The entered whole number inside [minimum, maximum]; none when cancelled.
    static void showNumberPicker(QWidget *context, int initialValue, int maximum, int minimum,
        const QString &unit, const QString &title, DialogDone<int> done);
    /// As showNumberPicker for a decimal value: the field shows the value with its decimals and
    /// the language's decimal mark, and "Done" takes a number inside the range written with a
    /// decimal comma or point.
    static void showDecimalPicker(QWidget *context, double initialValue, int maximum, int minimum,
        const QString &unit, const QString &title, DialogDone<double> done);

    /// A list of item views with a check on the selected item; the chosen item, or none.
    template<typename T>
    static void showPicker(QWidget *context, std::vector<T> items, std::optional<T> selected,
        std::function<QWidget *(const T &, QWidget *parent)> itemBuilder, DialogDone<T> done)
    {
        auto result = std::make_shared<detail::DialogResult<T>>();
        result->done = std::move(done);
        std::vector<std::function<QWidget *(QWidget *)>> rows;
        for (const T &item : items)
            rows.push_back(
                [item, itemBuilder](QWidget *parent) { return itemBuilder(item, parent); });
        detail::openListPicker(
            context, std::move(rows), indexOf(items, selected),
            [result, items](size_t i) { result->value = items[i]; },
            [result] { result->finish(); });
    }

    /// A sheet of labelled rows with the selected one marked; the chosen item, or none.
    template<typename T>
    static void showPickerWithLabel(QWidget *context, std::vector<T> items,
        std::optional<T> selected, const QString &title,
        std::function<QString(const T &)> itemLabel, DialogDone<T> done)
    {
        auto result = std::make_shared<detail::DialogResult<T>>();
        result->done = std::move(done);
        std::vector<QString> labels;
        for (const T &item : items)
            labels.push_back(itemLabel(item));
        detail::openLabelPicker(
            context, title, std::move(labels), indexOf(items, selected),
            [result, items](size_t i) { result->value = items[i]; },
            [result] { result->finish(); });
    }

private:
    template<typename T>
    static std::optional<size_t> indexOf(const std::vector<T> &items, const std::optional<T> &item)
    {
        if (!item)
            return std::nullopt;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == *item)
                return i;
        return std::nullopt;
    }
};

} // namespace velmora
