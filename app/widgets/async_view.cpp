/*
 * Shows one of four states of a provider's data (placeholder, error, built view or nothing) and
 * swaps between them at a single point. A change announced by the provider runs sync(), which
 * picks the state and hands a widget to show(); that takes out the former widget, records the
 * state and refreshes the stale mark. A tap on the error goes through retry(), one on the mark
 * straight to readAgain(), and the result comes back by way of sync(). Visibility on screen
 * travels apart from this, to the provider's setShown(). SourceNotice reads the same states but
 * tells them as one line of text with a button.
 */
#include "widgets/async_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/data_state.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/cards.h"
#include "widgets/on_screen.h"
#include "widgets/pressable.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

// The error is escaped because the labels render this as rich text: a "<" in it must show as a
// character, not open a tag. The three-argument arg() fills the places in one pass, so a "%1"
// inside the error text is left as it is.
QString retryHtml(const QString &error)
{
    return QStringLiteral("<span style=\"color:%1\">%2</span> — <span style=\"color:%3\">повторить</span>")
        .arg(Tl::css(Tl::red), error.toHtmlEscaped(), Tl::css(Tl::bronze));
}

// A line's placeholder: one grey bar of a line's height.
constexpr int kLineHeight = 20;

} // namespace

ErrorRetry::ErrorRetry(const QString &error, QWidget *parent) : TlCard(nullptr, parent), _error(error)
{
    setObjectName(QStringLiteral("errorRetry"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _label = new QLabel(this);
    _label->setWordWrap(true);
    _label->setTextFormat(Qt::RichText);
    _label->setText(retryHtml(error));
    // Presses on the text fall through to the card, which handles the release itself.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    body()->addWidget(_label);
    _text = error + QStringLiteral(" — повторить");
    setAccessibleName(_text);
    _press = Pressable::attach(this);
}

QString ErrorRetry::text() const { return _text; }

// The first call turns the card into a plain message with a button row; later calls just append to
// that row. The buttons share its width equally and belong to the card, so the caller must not
// delete the returned one.
QAbstractButton *ErrorRetry::addAction(const QString &key, const QString &label, std::function<void()> run)
{
    if (!_actions) {
        // The buttons are the way out now; the card itself stops acting.
        tellOnly();
        _label->setAlignment(Qt::AlignCenter);
        // The filled button glows through an effect of its own, and Qt cannot
        // draw an effect inside another one (the second painter on the same
        // device fails and the button goes missing): the card gives up its
        // shadow effect and stands flat.
        setGraphicsEffect(nullptr);
        body()->addSpacing(16);
        _actions = new QHBoxLayout;
        _actions->setSpacing(8);
        body()->addLayout(_actions);
    }
    BtnLook look;
    // Read before the button is added: the count is 0 for the first button, which is filled, and 1
    // for the second, which is not.
    look.primary = _actions->count() == 0;
    auto *button = new Btn(label, std::move(run), look, this);
    button->setObjectName(key);
    _actions->addWidget(button, 1);
    return button;
}

// One-way: nothing here makes the card act again. The format becomes plain before the raw error is
// set, since that text is not escaped. _told is what stops the mouse and key handlers from
// emitting retry().
void ErrorRetry::tellOnly()
{
    if (_told)
        return;
    _told = true;
    _label->setTextFormat(Qt::PlainText);
    _label->setText(_error);
    _label->setStyleSheet(QStringLiteral("color:%1;").arg(Tl::css(Tl::red)));
    _text = _error;
    setAccessibleName(_text);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    _press->setEnabled(false);
}

// Acts on release inside the card, so a press can be called off by dragging out before letting go.
void ErrorRetry::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_told && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT retry();
}

void ErrorRetry::keyPressEvent(QKeyEvent *event)
{
    if (!_told
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT retry();
        return;
    }
    TlCard::keyPressEvent(event);
}


// Carries the same default objectName as the card, so setErrorKey() finds either of them by one
// name.
ErrorLine::ErrorLine(const QString &error, QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("errorRetry"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextStyle(this, Tl::Text::label);
    QLabel::setText(retryHtml(error));
    _text = error + QStringLiteral(" — повторить");
    setAccessibleName(_text);
}

void ErrorLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT retry();
}

void ErrorLine::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT retry();
        return;
    }
    QLabel::keyPressEvent(event);
}

StaleMark::StaleMark(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staleMark"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, Tl::Gap::line);
    row->setSpacing(Tl::Gap::hair);
    row->addWidget(textLabel(QStringLiteral("Не обновилось ·"), Tl::Text::label.withColor(Tl::amber)));
    BtnLook look;
    look.text = true;
    auto *again = new Btn(QStringLiteral("Повторить"), [this] { Q_EMIT retry(); }, look, this);
    again->setObjectName(QStringLiteral("staleRetry"));
    row->addWidget(again);
    row->addStretch();
    setAccessibleName(text());
}

QString StaleMark::text() const { return QStringLiteral("Не обновилось · Повторить"); }

AsyncView::AsyncView(ProviderBase *provider, Build build, Update update, Changed changed, QWidget *parent)
    : AsyncView(parent)
{
    init(provider, std::move(build), std::move(update), std::move(changed));
}

AsyncView::AsyncView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("asyncView"));
    _layout = plainColumn(this);
}

// Runs once per view. Both subscriptions are in place before the closing sync(), which gives the
// view its first content; until then the state is Gone.
void AsyncView::init(ProviderBase *provider, Build build, Update update, Changed changed)
{
    _provider = provider;
    _build = std::move(build);
    _update = std::move(update);
    _changed = std::move(changed);
    if (provider) {
        provider->watch(this, [this] { sync(); });
        // A quiet re-read that failed announces nothing, yet the mark tells it.
        connect(provider, &ProviderBase::settled, this, [this] { syncStale(); });
    }
    // Seen, it keeps a provider that polls while shown polling.
    OnScreen::watch(this, [this](bool seen) { syncShown(seen); });
    syncShown(OnScreen::seen(this));
    sync();
}

AsyncView *AsyncView::standing(ProviderBase *provider, QWidget *view, std::function<void()> sync, QWidget *parent)
{
    auto *async = new AsyncView(parent);
    // Must be set before init(): its sync() may already show the view, and show() tells by
    // _standing whether a widget is kept or deleted when it is replaced.
    async->_standing = view;
    view->setParent(async);
    view->hide();
    async->init(
        provider,
        [view, sync] {
            sync();
            return view;
        },
        [sync](QWidget *) {
            sync();
            // Reporting success keeps sync() from building again. As no Changed function is given,
            // the screen's sync runs at each announcement while data is shown.
            return true;
        },
        {});
    return async;
}

AsyncView::State AsyncView::stateOf(const ProviderBase &provider)
{
    switch (dataState(provider)) {
    case DataState::Data:
        return State::Data;
    case DataState::Error:
        return State::Error;
    case DataState::Loading:
        break;
    }
    return State::Loading;
}

// With a failure recorded, a value and no read under way give Error; the same value with a read
// under way gives Data; no value with a read under way gives Loading. Without a failure, stateOf()
// decides.
AsyncView::State AsyncView::stateFailureFirst(const ProviderBase &provider)
{
    if (!provider.hasError())
        return stateOf(provider);
    if (!provider.inFlight())
        return State::Error;
    return provider.hasValue() ? State::Data : State::Loading;
}

// Rebuilds what depends on the look, the placeholder or the error. Shown data is left alone and
// the new look counts from the next placeholder or error.
void AsyncView::setLook(Look look)
{
    if (_look == look)
        return;
    _look = look;
    if (_state == State::Loading)
        showLoading();
    else if (_state == State::Error)
        sync();
}

// An error already on screen is renamed in place. findChild() searches descendants but not the
// widget itself, so the second test covers a block's card or a bare line, where _shown is the
// error.
void AsyncView::setErrorKey(const QString &key)
{
    _errorKey = key;
    if (_state == State::Error && _shown) {
        if (auto *error = _shown->findChild<QWidget *>(QStringLiteral("errorRetry")))
            error->setObjectName(key);
        else if (_shown->objectName() == QLatin1String("errorRetry"))
            _shown->setObjectName(key);
    }
}

void AsyncView::setPlaceholder(std::function<QWidget *()> make)
{
    _placeholder = std::move(make);
    if (_state == State::Loading)
        showLoading();
}

// Polling needs both this switch and the view being seen, so the remembered _seen is combined with
// the new value here, as syncShown() does from the other side.
void AsyncView::setPolls(bool polls)
{
    if (_polls == polls)
        return;
    _polls = polls;
    if (_provider)
        _provider->setShown(this, _polls && _seen);
}

void AsyncView::setGapAfter(int gap)
{
    _gapAfter = gap;
    _layout->setContentsMargins(0, 0, 0, _shown ? _gapAfter : 0);
}

void AsyncView::setErrorShown(bool shown)
{
    _errorShown = shown;
    syncStale();
    if (_state == State::Error)
        sync();
}

void AsyncView::setFailureFirst(bool on)
{
    _failureFirst = on;
    sync();
}

// The owner's own way of reading comes first. Otherwise a failure-first view invalidates the
// provider, and any other view refreshes it.
void AsyncView::readAgain()
{
    if (_onRetry)
        _onRetry();
    else if (_provider && _failureFirst)
        _provider->invalidate();
    else if (_provider)
        _provider->refresh();
}

void AsyncView::syncShown(bool seen)
{
    _seen = seen;
    if (_provider)
        _provider->setShown(this, _polls && seen);
}

void AsyncView::sync()
{
    if (!_provider) {
        show(nullptr, State::Gone);
        return;
    }
    switch (_failureFirst ? stateFailureFirst(*_provider) : stateOf(*_provider)) {
    case State::Data:
        if (_state == State::Data && _shown) {
            // Data is shown: a change of status alone (a refresh starting or a
            // quiet failure) keeps it; a new value updates it in place.
            if ((_changed && !_changed()) || (_update && _update(_shown))) {
                syncStale();
                return;
            }
        }
        ++_builds;
        show(_build(), State::Data);
        return;
    case State::Error:
        show(errorView(), State::Error);
        return;
    default:
        // A repeated announcement while loading leaves the standing placeholder in place instead
        // of starting a new one.
        if (_state != State::Loading)
            showLoading();
    }
}

// The mark is made at the first failure and afterwards hidden and shown again. It depends on
// _state, so show() calls this after setting the state.
void AsyncView::syncStale()
{
    const bool stale = _state == State::Data && _errorShown && _provider && _provider->readFailed();
    if (!stale) {
        if (_stale)
            _stale->hide();
        return;
    }
    if (!_stale) {
        _stale = new StaleMark(this);
        connect(_stale, &StaleMark::retry, this, &AsyncView::readAgain);
        // Index 0 keeps the mark above the view, which show() appends at the end of the column.
        _layout->insertWidget(0, _stale);
    }
    _stale->show();
}

// Skips both _changed and _update, as the provider's own value may be the same. In other states
// there is nothing to rebuild; the next arrival of data builds the view anyway.
void AsyncView::rebuildView()
{
    if (_state != State::Data)
        return;
    ++_builds;
    show(_build(), State::Data);
}

void AsyncView::showLoading()
{
    if (_placeholder)
        show(_placeholder(), State::Loading);
    else if (_look == Look::Line)
        show(inCard(new Skeleton(kLineHeight)), State::Loading);
    else
        show(new PageSkeleton, State::Loading);
}

QWidget *AsyncView::inCard(QWidget *line) const
{
    if (_cardTitle.isEmpty())
        return line;
    auto *card = new InfoCard(_cardTitle);
    card->addWidget(line);
    return card;
}

// A null result is valid: show() then leaves the place empty while the state stays Error, so
// setErrorShown(true) can bring the error back.
QWidget *AsyncView::errorView()
{
    if (!_errorShown)
        return nullptr;
    const QString error = _provider->errorText();
    if (_look == Look::Line) {
        auto *line = new ErrorLine(error);
        line->setObjectName(_errorKey);
        connect(line, &ErrorLine::retry, this, &AsyncView::retry);
        return inCard(line);
    }
    auto *card = new ErrorRetry(error + _errorHint);
    card->setObjectName(_errorKey);
    // With a hint the page's own button reads again, so the card must not offer a second way.
    if (_retryShown && _errorHint.isEmpty())
        connect(card, &ErrorRetry::retry, this, &AsyncView::retry);
    else
        card->tellOnly();
    if (_look == Look::Block)
        return card;
    // The card stands where a page's first block would.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // The margin follows the width of the whole window, not of this view, which may be just a part
    // of it.
    const int m = window() && window()->width() >= Tl::wideBreakpoint ? Tl::pageMarginWide : Tl::pageMarginNarrow;
    column->setContentsMargins(m, m, m, m);
    column->addWidget(card);
    column->addStretch();
    return page;
}

void AsyncView::retry()
{
    // The placeholder stands while the data is read again; the error comes
    // back if the read fails too.
    QPointer<AsyncView> self(this);
    readAgain();
    // The read may already have moved the view on through sync(), hence the check that the error
    // still stands. If no read is under way, the error stays.
    if (self && _state == State::Error && _provider && _provider->inFlight())
        showLoading();
}

// Takes a widget to show, or null for an empty place. Passing the widget already shown neither
// hides it nor adds it to the layout twice.
void AsyncView::show(QWidget *w, State state)
{
    if (_shown && _shown != w) {
        _shown->hide();
        if (_shown == _standing)
            _layout->removeWidget(_shown);
        else
            _shown->deleteLater();
    }
    _state = state;
    _shown = w;
    _layout->setContentsMargins(0, 0, 0, w ? _gapAfter : 0);
    if (w && _layout->indexOf(w) < 0)
        _layout->addWidget(w);
    // A standing view was hidden explicitly, and a layout does not undo that, so it has to be
    // shown by hand.
    if (w && w == _standing)
        w->show();
    syncStale();
}

// ---- SourceNotice

SourceNotice::SourceNotice(ProviderBase *provider, const QString &loading, const QString &failed, const QString &key,
                           const QString &retryKey, QWidget *parent)
    : QWidget(parent), _provider(provider), _loading(loading), _failed(failed)
{
    setObjectName(key);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Tl::Gap::block, Tl::Gap::line, Tl::Gap::line, Tl::Gap::line);
    row->setSpacing(Tl::Gap::line);
    _text = textLabel(QString(), Tl::Text::label, {.wrap = true}, this);
    row->addWidget(_text, 1);
    BtnLook look;
    look.text = true;
    // The button's function holds a guarded pointer, so a click after the provider is gone does
    // nothing.
    QPointer<ProviderBase> source(provider);
    _retry = new Btn(QStringLiteral("Повторить"), [source] {
        if (source)
            source->refresh();
    }, look, this);
    _retry->setObjectName(retryKey);
    row->addWidget(_retry, 0, Qt::AlignVCenter);
    hide();
    if (provider)
        provider->watch(this, [this] { sync(); });
    sync();
}

QString SourceNotice::text() const { return _text->text(); }

// Without a provider the state is Gone and the line hides, so the code below may use _provider
// freely. A failure reads as the given text, a colon and the provider's error, in red with the
// button; loading shows the loading text, muted and without it.
void SourceNotice::sync()
{
    const AsyncView::State state = _provider ? AsyncView::stateOf(*_provider) : AsyncView::State::Gone;
    if (state == AsyncView::State::Data || state == AsyncView::State::Gone) {
        hide();
        return;
    }
    const bool failed = state == AsyncView::State::Error;
    _text->setText(failed ? _failed + QStringLiteral(": ") + _provider->errorText() : _loading);
    setTextStyle(_text, Tl::Text::label.withColor(failed ? Tl::red : Tl::muted));
    _retry->setVisible(failed);
    show();
}
