#pragma once
// The one frame of every form: title, fields, the red error line
// ("sheetError") and the submit button ("sheetSubmit"). It owns the submit
// cycle: busy against a second submit, the error of a failed attempt, Enter
// to submit, closing its sheet on success.
//
// onSubmit validates in order (the first failing rule gives the only
// message), calls the back end and completes with nothing on success or the
// refusal to show; a refusal that names a field bound with bindField puts
// the cursor there; `calledOff()` ends an attempt the user called off (a
// question answered no) and leaves the form as it was. It may throw; the error's text is shown. Write it as a member or free
// coroutine taking its inputs by value. An empty title shows none (the page
// around the form has one).

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/refusal.h"

class BusyLabel;
class QLabel;
class QSpacerItem;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class SheetForm : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<std::optional<Refusal>>()>;
    // A submit whose refusals name no field.
    using TextSubmit = std::function<QCoro::Task<std::optional<QString>>()>;

    SheetForm(const QString &title, const QString &submitLabel, QWidget *parent = nullptr);

    static Refusal calledOff() { return Refusal(QString(), QStringLiteral("sheetCalledOff")); }

    void setSubtitle(const QString &subtitle);
    // Fields in order (text fields, chips, labels, switches, anything); key
    // binds the field to the draft's field of that name (see bindField).
    void addField(QWidget *field, const QString &key = {});
    // A refusal naming key focuses view (or its first child that takes
    // focus) and scrolls it into sight.
    void bindField(const QString &key, QWidget *view);
    QWidget *boundField(const QString &key) const;
    void setOnSubmit(Submit submit) { _onSubmit = std::move(submit); }
    void setOnSubmit(TextSubmit submit);
    // What to re-read when a keyed write asks whether to send changed values
    // after an answer that never came (the list where the first may show).
    void setOnDoubt(std::function<void()> reread) { _reread = std::move(reread); }
    // Paints the submit button red.
    void setDanger(bool danger);
    // The value the form closes with after a successful submit; nothing or an
    // invalid value means true.
    void setResult(std::function<QVariant()> result) { _result = std::move(result); }
    // A view under the submit button (such as a red "Удалить товар").
    void setExtra(QWidget *extra);
    // The submit button's key, when a form names its own ("sheetSubmit" otherwise).
    void setSubmitKey(const QString &key);
    // A submit label that follows the form's choices ("Связать · 3 счёта").
    void setSubmitLabel(const QString &label);
    QString submitLabel() const;
    // What the submit button reads while busy (its label stays otherwise).
    void setBusyText(const QString &text) { _busyText = text; }
    // Rise as a bottom sheet on every window width.
    void setBottomSheet(bool bottom) { setProperty("bottomSheet", bottom); }
    // The submit button stays at the sheet's bottom edge and the fields
    // scroll above it: for a long form whose fields grow as it is filled.
    void setPinnedSubmit();
    // A form placed in a page instead of a sheet: no padding of its own, as
    // tall as its content, and ready again after a success (no sheet closes).
    void setEmbedded();
    // The widest the content gets (480 unless a form names its own).
    void setContentMaxWidth(int width);
    int contentMaxWidth() const { return _maxWidth; }
    // The gaps between the fields and from the last field to the error line
    // or, without one, to the submit button; the error line's gap below it.
    // Set before the first field is added.
    struct Gaps {
        int field = 12;
        int errorAbove = 12;
        int errorBelow = 10;
        int submitAbove = 12;
    };
    void setGaps(const Gaps &gaps);

    bool busy() const { return _busy; }
    // Busy while a write beside the submit runs (a delete from the form): no
    // submit and no leaving meanwhile. A Press on the form sets it.
    void setHeld(bool held) { setBusy(held); }
    std::optional<QString> error() const { return _error; }
    // The user changed something the last refusal was about.
    void clearError() { setError(std::nullopt); }
    // A failure of an action beside the submit (a document of the form):
    // shown on the same line until the next submit starts.
    void showError(const QString &text) { setError(text); }
    QPushButton *submitButton() const { return _submit; }

    // The submit button's action (and Enter's); does nothing while busy.
    void submit();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The submit succeeded; the form's sheet closes with value.
    void completed(const QVariant &value);
    void busyChanged(bool busy);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> run();
    // Embedded: brings the error line into the page's view after a refusal.
    void scrollPageToError();
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void focusField(const QString &key);
    int naturalHeight(int width) const;
    void placeTail();

    QScrollArea *_scroll;
    QWidget *_inner;
    QVBoxLayout *_column;
    QLabel *_title;
    QLabel *_subtitle = nullptr;
    QWidget *_fieldsEnd;       // marker: fields go before it
    QSpacerItem *_tail;        // from the last field to the error line or the button
    QSpacerItem *_errorGap = nullptr;
    int _fields = 0;
    Gaps _gaps;
    int _maxWidth;
    int _pad;
    bool _embedded = false;
    bool _pinned = false;
    QLabel *_errorLine = nullptr;
    QPushButton *_submit;
    BusyLabel *_submitLabel;
    Submit _onSubmit;
    QHash<QString, QPointer<QWidget>> _bound;
    QPointer<QWidget> _refused; // the field the last refusal named
    std::function<QVariant()> _result;
    std::function<void()> _reread;
    bool _busy = false;
    std::optional<QString> _error;
    QString _submitText;
    QString _busyText;
};

// The usual submit: the draft's check, then its post with the draft as it
// stood at the press (what is typed meanwhile goes with the next attempt).
//     setOnSubmit([this] { return checkedPost(_draft, creditCheck, postCredit); });
template <class Draft, class Check, class Post>
QCoro::Task<std::optional<Refusal>> checkedPost(Draft draft, Check check, Post post)
{
    if (auto refused = check(draft))
        co_return refused;
    co_await post(std::move(draft));
    co_return std::nullopt;
}
