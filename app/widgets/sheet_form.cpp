#include "widgets/sheet_form.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/platform.h"
#include "core/watch.h"
#include "core/theme.h"
#include "widgets/button_styles.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/press_guard.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"

namespace {
constexpr int kPad = 20;

// The gap above a field, shown and hidden with it: a form whose fields come
// and go (a supplier's goods, a second phone) keeps even gaps.
class FieldGap : public QWidget {
public:
    FieldGap(int height, QWidget *field)
    {
        setFixedHeight(height);
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent)
            show();
        else if (event->type() == QEvent::HideToParent)
            hide();
        return false;
    }
};

// Whether the focused view handles Enter itself: a multi-line text, or a
// field marked with the "ownEnter" property.
bool handlesEnter(QWidget *focus, const QWidget *form)
{
    for (QWidget *w = focus; w && w != form; w = w->parentWidget()) {
        if (w->property("ownEnter").toBool())
            return true;
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
            return !static_cast<QAbstractScrollArea *>(w)->property("singleLine").toBool();
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            return false; // the nearest editable text is single-line
    }
    return false;
}
// The form's message goes as soon as the user changes any field's value:
// each view in the fields (before fieldsEnd) is heard once.
void hearEdits(SheetForm *form, QVBoxLayout *column, QWidget *fieldsEnd)
{
    // Marks a view already heard, so a second message adds no second link.
    static const char *const kHeard = "_tl_editHeard";
    const QPointer<SheetForm> self(form);
    const auto changed = [self] {
        if (self && self->error() && !self->busy())
            self->clearError();
    };
    const int end = column->indexOf(fieldsEnd);
    for (int i = 0; i < end; ++i) {
        QWidget *field = column->itemAt(i)->widget();
        if (!field)
            continue;
        QList<QWidget *> views = field->findChildren<QWidget *>();
        views.prepend(field);
        for (QWidget *w : std::as_const(views)) {
            if (w->property(kHeard).toBool())
                continue;
            // What the user does, never what the code sets: a total that
            // refills a field must not wipe the refusal about it. A button
            // is heard on its press, before its own handler may say more.
            if (auto *line = qobject_cast<QLineEdit *>(w))
                QObject::connect(line, &QLineEdit::textEdited, form, changed);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                QObject::connect(plain, &QPlainTextEdit::textChanged, form, [plain, changed] {
                    if (plain->hasFocus())
                        changed();
                });
            else if (auto *rich = qobject_cast<QTextEdit *>(w))
                QObject::connect(rich, &QTextEdit::textChanged, form, [rich, changed] {
                    if (rich->hasFocus())
                        changed();
                });
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                QObject::connect(button, &QAbstractButton::pressed, form, changed);
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                QObject::connect(combo, &QComboBox::activated, form, changed);
            else if (auto *slider = qobject_cast<QAbstractSlider *>(w); slider && !qobject_cast<QScrollBar *>(w))
                QObject::connect(slider, &QAbstractSlider::actionTriggered, form, changed);
            else
                continue;
            w->setProperty(kHeard, true);
        }
    }
}

} // namespace

namespace {
// The button carries its label as its text (what tests and screen readers
// read) while the painted label is the busy-aware child.
class LabelledButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};
} // namespace

SheetForm::SheetForm(const QString &title, const QString &submitLabel, QWidget *parent)
    : QWidget(parent), _maxWidth(Tl::formMaxWidth), _pad(kPad)
{
    setObjectName(QStringLiteral("sheetForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPad, kPad, kPad, kPad);
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(centre);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setMaximumWidth(_maxWidth);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    _scroll->viewport()->setAutoFillBackground(false);
    centre->addWidget(_scroll);

    _inner = new QWidget;
    _inner->setAutoFillBackground(false);
    _column = plainColumn(_inner);

    // Heads carry names people typed (an envelope, a guest): never markup.
    _title = new QLabel(_inner);
    _title->setTextFormat(Qt::PlainText);
    _title->setText(title);
    _title->setObjectName(QStringLiteral("sheetTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    _title->setFont(Tl::Text::sheetTitle.font());
    _title->setVisible(!title.isEmpty());
    _column->addWidget(_title);
    _column->addSpacing(title.isEmpty() ? 0 : 16);

    _fieldsEnd = new QWidget(_inner);
    _fieldsEnd->setFixedHeight(0);
    _column->addWidget(_fieldsEnd);
    _tail = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->addItem(_tail);

    _submit = new LabelledButton(_inner);
    _submit->setObjectName(QStringLiteral("sheetSubmit"));
    _submit->setText(submitLabel);
    applyFilledButton(_submit);
    _submit->setAccessibleName(submitLabel);
    auto *inButton = new QHBoxLayout(_submit);
    inButton->setContentsMargins(16, 0, 16, 0);
    _submitLabel = new BusyLabel(submitLabel, _submit);
    inButton->addWidget(_submitLabel);
    connect(_submit, &QPushButton::clicked, this, &SheetForm::submit);
    _column->addWidget(_submit);
    _scroll->setWidget(_inner);
    _inner->setAutoFillBackground(false); // setWidget turns it on
    // A field that grows (an error line, chips wrapping) resizes the sheet.
    _inner->installEventFilter(this);
}

void SheetForm::setSubtitle(const QString &subtitle)
{
    if (!_subtitle) {
        _subtitle = new QLabel(_inner);
        _subtitle->setTextFormat(Qt::PlainText);
        _subtitle->setObjectName(QStringLiteral("sheetSubtitle"));
        _subtitle->setAlignment(Qt::AlignCenter);
        _subtitle->setWordWrap(true);
        _subtitle->setStyleSheet(QStringLiteral("color:%1;").arg(Tl::css(Tl::muted)));
        _column->insertSpacing(1, 4);
        _column->insertWidget(2, _subtitle);
    }
    _subtitle->setText(subtitle);
    updateGeometry();
}


void SheetForm::addField(QWidget *field, const QString &key)
{
    if (!key.isEmpty())
        bindField(key, field);
    int at = _column->indexOf(_fieldsEnd);
    if (_fields > 0) {
        auto *gap = new FieldGap(_gaps.field, field);
        _column->insertWidget(at++, gap);
        if (field->isHidden() && field->testAttribute(Qt::WA_WState_ExplicitShowHide))
            gap->hide();
    }
    _column->insertWidget(at, field);
    ++_fields;
    placeTail();
    updateGeometry();
}

void SheetForm::bindField(const QString &key, QWidget *view) { _bound.insert(key, view); }

QWidget *SheetForm::boundField(const QString &key) const { return _bound.value(key); }

void SheetForm::setOnSubmit(TextSubmit submit)
{
    _onSubmit = [submit = std::move(submit)]() -> QCoro::Task<std::optional<Refusal>> {
        const std::optional<QString> refused = co_await submit();
        if (refused)
            co_return Refusal(*refused);
        co_return std::nullopt;
    };
}

void SheetForm::focusField(const QString &key)
{
    QWidget *view = _bound.value(key);
    if (!view || !view->isVisible())
        return;
    QWidget *target = nullptr;
    if (view->isEnabled() && (view->focusPolicy() & Qt::TabFocus))
        target = view;
    else
        for (QWidget *child : view->findChildren<QWidget *>())
            if (child->isVisible() && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus)) {
                target = child;
                break;
            }
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    _refused = view; // scrolled into sight with the error line
}

void SheetForm::setGaps(const Gaps &gaps)
{
    _gaps = gaps;
    if (_errorGap)
        _errorGap->changeSize(0, _gaps.errorBelow, QSizePolicy::Minimum, QSizePolicy::Fixed);
    placeTail();
}

void SheetForm::placeTail()
{
    const int gap = _fields == 0 ? 0 : _errorLine ? _gaps.errorAbove : _pinned ? 0 : _gaps.submitAbove;
    _tail->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _column->invalidate();
}

void SheetForm::setEmbedded()
{
    if (_embedded)
        return;
    _embedded = true;
    _pad = 0;
    layout()->setContentsMargins(0, 0, 0, 0);
    // The page scrolls, not the form: the fields stand in the form itself,
    // so a layout asks their height for its width.
    QWidget *inner = _scroll->takeWidget();
    inner->setMaximumWidth(_maxWidth);
    layout()->itemAt(0)->layout()->replaceWidget(_scroll, inner);
    _scroll->hide();
    inner->show();
    updateGeometry();
}

void SheetForm::setPinnedSubmit()
{
    if (_pinned || _embedded)
        return;
    _pinned = true;
    _column->removeWidget(_submit);
    _submit->setParent(this);
    // Sized as the scrolled column above it, so the two stay in line.
    _submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _submit->setMaximumWidth(_maxWidth);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, _gaps.submitAbove, 0, 0);
    row->addWidget(_submit);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    _submit->show();
    placeTail();
    updateGeometry();
}

void SheetForm::setContentMaxWidth(int width)
{
    _maxWidth = width;
    if (_pinned)
        _submit->setMaximumWidth(width);
    _scroll->setMaximumWidth(width);
    _inner->setMaximumWidth(width);
    updateGeometry();
}

void SheetForm::setDanger(bool danger)
{
    if (danger)
        applySolidButton(_submit, Tl::red);
    else
        applyFilledButton(_submit);
}

void SheetForm::setExtra(QWidget *extra)
{
    _column->addSpacing(8);
    _column->addWidget(extra);
    updateGeometry();
}

void SheetForm::submit()
{
    if (_busy || !_onSubmit)
        return;
    // The second click of a double click on «Сохранить» whose first one was
    // refused at once lands on a ready button: one gesture, one write.
    if (!PressGuard::claimWrite())
        return;
    run();
}

QCoro::Task<> SheetForm::run()
{
    // A note under a money or number field stops the write: its figure is
    // not the one meant (a minus, a fraction, letters, too many digits).
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        if (!field->isVisibleTo(this))
            continue;
        std::optional<QString> problem;
        if (auto *amount = qobject_cast<MoneyField *>(field))
            problem = amount->problem();
        else if (auto *number = qobject_cast<IntField *>(field))
            problem = number->problem();
        if (problem) {
            Platform::haptics().pulse();
            field->setFocus(Qt::OtherFocusReason);
            setError(*problem);
            co_return;
        }
    }
    setBusy(true);
    setError(std::nullopt);
    // The action is copied into this frame: the form may go while it runs.
    const Submit action = _onSubmit;
    QPointer<SheetForm> self(this);
    std::optional<Refusal> outcome;
    // A keyed write with changed values after a lost answer stops unsent and
    // asks; on yes the same action runs once more under a fresh key.
    for (bool asked = false;;) {
        std::optional<KeyInDoubt> doubt;
        try {
            outcome = co_await action();
        } catch (const KeyInDoubt &e) {
            doubt = e;
        } catch (...) {
            outcome = Refusal(errorText(std::current_exception()));
            Watch::caught(std::current_exception(), QStringLiteral("форма"));
        }
        if (!self)
            co_return;
        if (!doubt)
            break;
        if (asked) {
            outcome = Refusal(doubt->text());
            break;
        }
        asked = true;
        const bool anew = co_await askSendAnew(this, *doubt, _reread);
        if (!self)
            co_return;
        if (!anew) {
            outcome = calledOff();
            break;
        }
    }
    // Its sheet was closed meanwhile: the outcome is dropped.
    if (SheetHost *host = SheetHost::of(this); host && host->closing())
        co_return;
    if (!outcome) {
        Platform::haptics().pulse();
        QVariant value;
        if (_result)
            value = _result();
        if (!value.isValid() || value.isNull())
            value = true;
        // Busy stays set while the sheet closes; a form in a page is ready
        // for the next attempt.
        Q_EMIT completed(value);
        if (!self)
            co_return;
        // A form placed inside a larger sheet (embedded) leaves that sheet open.
        if (SheetHost *host = _embedded ? nullptr : SheetHost::of(this))
            host->finish(value);
        else
            setBusy(false);
        co_return;
    }
    setBusy(false);
    if (*outcome == calledOff())
        co_return; // nothing to tell
    Platform::haptics().pulse();
    _refused = nullptr;
    if (!outcome->field.isEmpty())
        focusField(outcome->field);
    setError(outcome->text);
}

void SheetForm::setSubmitLabel(const QString &label)
{
    _submit->setAccessibleName(label);
    if (_busy && !_busyText.isEmpty()) {
        _submitText = label; // shown again when the attempt ends
        return;
    }
    _submit->setText(label);
    _submitLabel->setText(label);
}

QString SheetForm::submitLabel() const { return _busy && !_busyText.isEmpty() ? _submitText : _submitLabel->text(); }

void SheetForm::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    _submit->setEnabled(!busy);
    if (!_busyText.isEmpty()) {
        if (busy)
            _submitText = _submitLabel->text();
        _submitLabel->setText(busy ? _busyText : _submitText);
        _submit->setText(busy ? _busyText : _submitText);
    }
    // A form that names its busy text shows that text; others the spinner.
    _submitLabel->setBusy(busy && _busyText.isEmpty());
    Q_EMIT busyChanged(busy);
}

void SheetForm::setError(std::optional<QString> error)
{
    _error = error;
    if (!error) {
        if (_errorLine) {
            const int at = _column->indexOf(_errorLine);
            delete _column->takeAt(at + 1); // its gap
            _errorGap = nullptr;
            delete _errorLine;
            _errorLine = nullptr;
        }
    } else {
        if (!_errorLine) {
            _errorLine = new QLabel(_inner);
            _errorLine->setObjectName(QStringLiteral("sheetError"));
            _errorLine->setAlignment(Qt::AlignCenter);
            _errorLine->setWordWrap(true);
            _errorLine->setTextFormat(Qt::PlainText);
            _errorLine->setStyleSheet(QStringLiteral("color:%1;").arg(Tl::css(Tl::red)));
            // Pinned, the submit is below the column: the line ends it.
            const int at = _pinned ? _column->count() : _column->indexOf(_submit);
            _column->insertWidget(at, _errorLine);
            _errorGap = new QSpacerItem(0, _gaps.errorBelow, QSizePolicy::Minimum, QSizePolicy::Fixed);
            _column->insertItem(at + 1, _errorGap);
        }
        _errorLine->setText(*error);
        _errorLine->setVisible(true);
        hearEdits(this, _column, _fieldsEnd);
    }
    placeTail();
    // Embedded, the page's layout sizes the form; a size of its own would
    // take the wrapped labels' narrowest height and push the page down.
    if (!_embedded)
        _inner->adjustSize();
    updateGeometry();
    if (error) {
        // A form taller than its window scrolls: the error line and the
        // submit under it come into sight once the sheet has its new height.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_embedded) {
                    scrollPageToError();
                    return;
                }
                if (_errorLine)
                    _scroll->ensureWidgetVisible(_pinned ? static_cast<QWidget *>(_errorLine) : _submit, 0, kPad);
                // The field the refusal names wins where both do not fit.
                if (_refused)
                    _scroll->ensureWidgetVisible(_refused, 0, kPad);
            },
            Qt::QueuedConnection);
    }
}

void SheetForm::scrollPageToError()
{
    QScrollArea *page = nullptr;
    for (QWidget *w = parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<QScrollArea *>(w);
    if (!page || !_errorLine)
        return;
    // The page places the new line first: a scroll before its layout has run
    // would aim at where the line is not yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The message shows where the press was (under the field it names, it
    // would sit a long page away from the eye); the field comes into sight
    // with it when both fit.
    if (_refused)
        page->ensureWidgetVisible(_refused, 0, kPad);
    page->ensureWidgetVisible(_submit, 0, kPad);
    page->ensureWidgetVisible(_errorLine, 0, kPad);
}

bool SheetForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _inner && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void SheetForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (handlesEnter(QApplication::focusWidget(), this)) {
        event->ignore();
        return;
    }
    event->accept();
    submit(); // swallowed while busy
}

int SheetForm::naturalHeight(int width) const
{
    const int inner = qMin(_maxWidth, width - 2 * _pad);
    const int content = _column->hasHeightForWidth() ? _column->totalHeightForWidth(inner)
                                                     : _column->totalSizeHint().height();
    const QMargins m = contentsMargins();
    const int pinned = _pinned ? _gaps.submitAbove + _submit->sizeHint().height() : 0;
    return content + pinned + 2 * _pad + m.top() + m.bottom();
}

int SheetForm::heightForWidth(int width) const
{
    const int natural = naturalHeight(width);
    if (_embedded)
        return natural;
    if (QWidget *w = window(); w && w != this)
        return qMin(natural, int(w->height() * 0.85) + 2 * kPad);
    return natural;
}

QSize SheetForm::sizeHint() const
{
    const int w = _maxWidth + 2 * _pad;
    return {w, heightForWidth(w)};
}

void SheetForm::setSubmitKey(const QString &key)
{
    _submit->setObjectName(key);
}
